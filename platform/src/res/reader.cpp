// SPDX-License-Identifier: MIT
#include "res/reader.h"

#include "platform/errors.h"
#include "utf8.h"

#include <algorithm>

namespace res {

// Holds what the resource parsers share: a cursor that checks the bytes left before it moves, the
// conversion of UTF-16 text, and the reading of resource names. Numbers are put together byte by
// byte, so neither the data's address nor the host's byte order matters. wstring finds the
// terminator and hands the units before it to utf8_from_utf16; name_or_id chooses between that and
// an ordinal.
bool invalid() {
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

std::string utf8_from_utf16(std::span<const BYTE> utf16le) {
    std::string out;
    out.reserve(utf16le.size() / 2);
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
    };
    // An odd last byte is no full unit and is ignored.
    const std::size_t units = utf16le.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        }
        plat::utf8::append(out, c); // an unpaired surrogate becomes U+FFFD
    }
    return out;
}

bool resource_id(LPCSTR name, WORD* id) {
    // Must come first: such a name is a number in pointer form and cannot be dereferenced.
    if (IS_INTRESOURCE(name)) {
        *id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        return true;
    }
    unsigned long n = 0;
    const char* digit = name + 1;
    // The second character is read only after a '#', so an empty name is not read past its NUL.
    bool ok = name[0] == '#' && *digit != '\0';
    for (; ok && *digit; ++digit) {
        ok = *digit >= '0' && *digit <= '9';
        n = n * 10 + static_cast<unsigned long>(*digit - '0');
        // Checking after each digit keeps n from overflowing on long input; "#65536" fails at its
        // last digit.
        ok = ok && n <= 0xFFFF;
    }
    if (!ok) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    *id = static_cast<WORD>(n);
    return true;
}

bool Reader::u8(BYTE* v) {
    if (left() < 1)
        return false;
    *v = bytes_[pos_++];
    return true;
}

bool Reader::u16(WORD* v) {
    if (left() < 2)
        return false;
    *v = static_cast<WORD>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool Reader::u32(DWORD* v) {
    WORD lo = 0, hi = 0;
    // Checked for all four bytes at once, so neither half can fail and a short read moves nothing.
    if (left() < 4)
        return false;
    u16(&lo);
    u16(&hi);
    *v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
}

bool Reader::i16(short* v) {
    WORD w = 0;
    if (!u16(&w))
        return false;
    *v = static_cast<short>(w);
    return true;
}

bool Reader::skip(std::size_t n) {
    // Comparing with what is left, rather than adding to the position, cannot overflow for a huge
    // n.
    if (left() < n)
        return false;
    pos_ += n;
    return true;
}

bool Reader::take(std::size_t n, std::span<const BYTE>* out) {
    if (left() < n)
        return false;
    *out = bytes_.subspan(pos_, n);
    pos_ += n;
    return true;
}

void Reader::align(std::size_t n) {
    // With n = 4, position 10 moves to 12. The clamp keeps the position within the data, which
    // left() relies on.
    std::size_t rest = pos_ % n;
    if (rest != 0)
        pos_ = std::min(bytes_.size(), pos_ + (n - rest));
}

bool Reader::wstring(std::string* utf8) {
    // Steps by whole units, so the two adjacent zero bytes in 41 00 00 41 are not taken for a
    // terminator.
    for (std::size_t end = pos_; end + 1 < bytes_.size(); end += 2) {
        if (bytes_[end] == 0 && bytes_[end + 1] == 0) {
            *utf8 = utf8_from_utf16(bytes_.subspan(pos_, end - pos_));
            pos_ = end + 2;
            return true;
        }
    }
    return false;
}

bool Reader::name_or_id(NameOrId* out) {
    WORD first = 0;
    std::size_t start = pos_;
    if (!u16(&first))
        return false;
    if (first == 0xFFFF) {
        WORD id = 0;
        if (!u16(&id)) {
            pos_ = start;
            return false;
        }
        out->id = id;
        out->name.clear();
        return true;
    }
    // The word read was the string's first unit, so it is read again. A 0x0000 ends the string at
    // once, leaving no id and an empty name.
    pos_ = start;
    out->id.reset();
    return wstring(&out->name);
}

} // namespace res
