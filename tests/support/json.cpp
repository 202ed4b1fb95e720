// SPDX-License-Identifier: MIT
#include "json.h"

#include <cstdlib>

namespace testsupport {
namespace {

// A recursive descent over the text; each read leaves `at` after what it read
// and says whether it was well formed.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Expects a fresh Json: "false" leaves flag at its default and "null" sets no field, so a
    // reused one would keep old values.
    bool value(Json& out, int depth = 0) {
        blanks();
        // The outermost value has depth 0 and each array or object adds one, so a value inside 257
        // nested arrays is refused. The limit bounds the recursion and with it the stack.
        if (at_ >= s_.size() || depth > 256)
            return false;
        switch (s_[at_]) {
        case '{':
            return object(out, depth);
        case '[':
            return array(out, depth);
        case '"':
            out.kind = Json::Kind::String;
            return string(out.text);
        case 't':
            out.kind = Json::Kind::Boolean;
            out.flag = true;
            return word("true");
        case 'f':
            out.kind = Json::Kind::Boolean;
            return word("false");
        case 'n':
            return word("null");
        default:
            out.kind = Json::Kind::Number;
            return number(out.number);
        }
    }

    // ParseJson needs this after value(), which stops at the end of the first value: in "1 2" it
    // reads the 1 and the 2 is caught here.
    bool end() {
        blanks();
        return at_ == s_.size();
    }

private:
    std::string_view s_;
    size_t at_ = 0;

    void blanks() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        // substr() shortens itself at the end of the text, so a word cut off there compares
        // unequal.
        if (s_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    bool number(double& out) {
        // strtod needs a terminating NUL, which a string_view does not promise; the copy supplies
        // it, and its limit saves copying the rest of the text for each number.
        const std::string copy(s_.substr(at_, 64));
        char* stop = nullptr;
        out = std::strtod(copy.c_str(), &stop);
        if (stop == copy.c_str())
            return false;
        at_ += static_cast<size_t>(stop - copy.c_str());
        return true;
    }
    bool array(Json& out, int depth) {
        out.kind = Json::Kind::Array;
        ++at_;
        if (take(']'))
            return true;
        do {
            // The element is read in place. The recursion adds only to that element's own vectors,
            // so the reference to it stays valid. In "[1,]" the second element starts at the
            // bracket, which number() refuses.
            out.items.emplace_back();
            if (!value(out.items.back(), depth + 1))
                return false;
        } while (take(','));
        return take(']');
    }
    bool object(Json& out, int depth) {
        out.kind = Json::Kind::Object;
        ++at_;
        if (take('}'))
            return true;
        do {
            // Name and value are added as a pair, since find() relies on names[i] belonging to
            // items[i].
            out.names.emplace_back();
            out.items.emplace_back();
            // string() does not skip blanks itself, as take() and value() do.
            blanks();
            if (!string(out.names.back()) || !take(':') || !value(out.items.back(), depth + 1))
                return false;
        } while (take(','));
        return take('}');
    }
    bool hex4(unsigned& out) {
        if (at_ + 4 > s_.size())
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[at_++];
            unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                : 16;
            if (d == 16)
                return false;
            out = out * 16 + d;
        }
        return true;
    }
    // Appends one code point in one to four bytes. U+20AC falls in the three-byte range: 0xE0 | 2,
    // 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
    static void utf8(unsigned cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool escape(std::string& out) {
        if (at_ >= s_.size())
            return false;
        char c = s_[at_++];
        // The two strings run in parallel: 'n' is at index 5 of `from`, and index 5 of `to` is the
        // newline.
        const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        if (size_t i = from.find(c); i != from.npos) {
            out += to[i];
            return true;
        }
        unsigned cp = 0;
        if (c != 'u' || !hex4(cp))
            return false;
        if (cp >= 0xD800 && cp < 0xDC00) { // a high surrogate: its low half follows
            unsigned low = 0;
            if (!word("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000)
                return false;
            // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        utf8(cp, out);
        return true;
    }
    bool string(std::string& out) {
        if (at_ >= s_.size() || s_[at_] != '"')
            return false;
        ++at_;
        while (at_ < s_.size()) {
            char c = s_[at_++];
            if (c == '"')
                return true;
            if (c == '\\') {
                if (!escape(out))
                    return false;
            } else {
                out += c;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
};

} // namespace

const Json* Json::find(std::string_view key) const {
    if (kind != Kind::Object)
        return nullptr;
    // With duplicate names the first one wins. The pointer is into this object's items and lasts
    // only as long as they do.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == key)
            return &items[i];
    return nullptr;
}

std::optional<Json> ParseJson(std::string_view text) {
    Reader reader(text);
    Json out;
    if (!reader.value(out) || !reader.end())
        return std::nullopt;
    return out;
}

} // namespace testsupport
