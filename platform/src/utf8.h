// SPDX-License-Identifier: MIT
// The one UTF-8 decoder of platform/: every part that reads, cuts or hands
// on UTF-8 text goes through it. An ill-formed sequence is replaced by one
// U+FFFD per maximal subpart (the longest prefix that could still have begun
// a valid character, or else one byte): overlong forms, surrogates, code
// points above U+10FFFF and truncated sequences never pass through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t code;      // kReplacement when !valid
    std::size_t length; // bytes taken, at least 1 for a non-empty text
    bool valid;
};

// The character at the start of `text`; {0, 0, false} for an empty text.
Decoded decode(std::string_view text);
bool is_valid(std::string_view text);
// `text` with every ill-formed subpart replaced by U+FFFD.
std::string make_valid(std::string_view text);
// `text` itself when it is valid; else make_valid(text), kept in `storage`.
std::string_view valid_view(std::string_view text, std::string& storage);
void append(std::string& out, char32_t code); // U+FFFD for a surrogate or above U+10FFFF
// The largest length <= n at which `text` may be cut without splitting a
// character (n itself when n >= text.size()).
std::size_t cut_before(std::string_view text, std::size_t n);

} // namespace plat::utf8
