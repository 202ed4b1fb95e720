// SPDX-License-Identifier: MIT
#include "utf8.h"

namespace plat::utf8 {

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The range the second byte must fall in for each lead byte; the others are
// any continuation byte. This is what excludes overlong forms (E0, F0),
// surrogates (ED) and code points above U+10FFFF (F4).
struct Lead {
    // 0 marks a byte that can't begin a character.
    std::size_t length;
    unsigned char low, high; // of the second byte
};

Lead lead(unsigned char c) {
    if (c < 0x80)
        return {1, 0, 0};
    // C0 and C1 are left out because they could only spell code points below 0x80 in two bytes.
    if (c >= 0xC2 && c <= 0xDF)
        return {2, 0x80, 0xBF};
    if (c == 0xE0)
        return {3, 0xA0, 0xBF};
    if (c == 0xED)
        return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF)
        return {3, 0x80, 0xBF};
    if (c == 0xF0)
        return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3)
        return {4, 0x80, 0xBF};
    if (c == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0}; // a stray continuation byte, C0, C1, F5..FF
}

} // namespace

Decoded decode(std::string_view text) {
    if (text.empty())
        return {0, 0, false};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    Lead l = lead(byte(0));
    if (l.length == 1)
        return {byte(0), 1, true};
    if (l.length == 0)
        return {kReplacement, 1, false};
    // Only the lead byte is consumed, so the byte after it is decoded afresh: ED A0 80 becomes
    // three U+FFFD.
    if (text.size() < 2 || byte(1) < l.low || byte(1) > l.high)
        return {kReplacement, 1, false};
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82
    // AC goes 0x2, 0x82, 0x20AC.
    char32_t code = byte(0) & (0x7F >> l.length);
    for (std::size_t i = 1; i < l.length; ++i) {
        // i counts the bytes accepted so far, so the one that broke the sequence is not swallowed:
        // E2 82 41 yields one U+FFFD of length 2, then 'A'.
        if (i >= text.size() || !continuation(byte(i)))
            return {kReplacement, i, false};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return {code, l.length, true};
}

bool is_valid(std::string_view text) {
    while (!text.empty()) {
        Decoded d = decode(text);
        if (!d.valid)
            return false;
        text.remove_prefix(d.length);
    }
    return true;
}

std::string make_valid(std::string_view text) {
    std::string out;
    // Only a first guess: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    while (!text.empty()) {
        Decoded d = decode(text);
        if (d.valid)
            out.append(text.substr(0, d.length));
        else
            append(out, kReplacement);
        text.remove_prefix(d.length);
    }
    return out;
}

// When the text is ill-formed the result points into storage, so it lasts only while storage is
// alive and unchanged; for valid text storage is left untouched.
std::string_view valid_view(std::string_view text, std::string& storage) {
    if (is_valid(text))
        return text;
    storage = make_valid(text);
    return storage;
}

void append(std::string& out, char32_t c) {
    // Replacing these first keeps the branches below from writing bytes that decode() would
    // reject.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Stepping with decode() makes the cuts fall where make_valid() sees piece boundaries. For 61 E2
// 82 AC and n = 3, the character at 1 would end at 4, so the result is 1.
std::size_t cut_before(std::string_view text, std::size_t n) {
    if (n >= text.size())
        return text.size();
    // Walk whole characters (or ill-formed pieces, which stand alone) from the start.
    std::size_t at = 0;
    while (at < n) {
        std::size_t next = at + decode(text.substr(at)).length;
        if (next > n)
            break;
        at = next;
    }
    return at;
}

} // namespace plat::utf8
