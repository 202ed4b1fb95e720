// SPDX-License-Identifier: MIT
// The layer's one UTF-8 decoder: ill-formed input becomes one U+FFFD per
// maximal subpart, never an overlong form, a surrogate or a code point past
// U+10FFFF; text is cut only between characters.
#include <gtest/gtest.h>

#include "utf8.h"

namespace {

using plat::utf8::cut_before;
using plat::utf8::make_valid;

// Checks the UTF-8 helpers byte by byte: repair, validity, encoding and cutting. The replacement
// character is a macro so that it can be joined to neighbouring string literals in the table. The
// table drives make_valid and is_valid together, while append and cut_before have tests of their
// own.
#define R "\xEF\xBF\xBD" // U+FFFD

// Both strings are built from literals, so a zero byte in a new case would end its text early.
struct Case {
    const char* what;
    std::string in, out;
};

// Literals are split where a following letter such as b would be read as another digit of the hex
// escape. A second byte outside the lead's range ends the subpart at once: after F4 only 80 to 8F
// may follow, so F4 90 80 80 gives four replacements, while F0 9F 98 is a good start cut short and
// gives one.
const Case kCases[] = {
    {"ASCII", "abc", "abc"},
    {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
    {"the edges of the ranges", "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
     "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"},
    {"stray continuation bytes",
     "a\x80\xBF"
     "b",
     "a" R R "b"},
    {"bytes that never occur", "\xFE\xFF", R R},
    {"2-byte overlong slash", "\xC0\xAF", R R},
    {"3-byte overlong slash", "\xE0\x80\xAF", R R R},
    {"4-byte overlong slash", "\xF0\x80\x80\xAF", R R R R},
    {"a surrogate", "\xED\xA0\x80", R R R},
    {"a surrogate pair, encoded apart", "\xED\xA0\xBD\xED\xB8\x80", R R R R R R},
    {"past U+10FFFF from F4", "\xF4\x90\x80\x80", R R R R},
    {"past U+10FFFF from F5", "\xF5\x80\x80\x80", R R R R},
    {"3 bytes cut short, then text",
     "\xE2\x82"
     "x",
     R "x"},
    {"4 bytes cut short at the end", "x\xF0\x9F\x98", "x" R},
    {"a lead byte with no continuation",
     "\xC3"
     "A",
     R "A"},
    {"the standard's example of maximal subparts",
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d",
     "a" R R R "b" R "c" R R "d"},
    {"the message box's file name", "/nonexist/bad\xFF\xFEname.txt",
     "/nonexist/bad" R R "name.txt"},
};

TEST(Utf8, IllFormedSequencesBecomeOneReplacementPerMaximalSubpart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(make_valid(c.in), c.out);
        // Text is valid exactly when repair leaves it unchanged, so the table needs no separate
        // column for it.
        EXPECT_EQ(plat::utf8::is_valid(c.in), c.in == c.out);
    }
}

TEST(Utf8, EncodesOnlyScalarValues) {
    std::string out;
    for (char32_t c : {char32_t{'A'}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1D11E},
                       char32_t{0xD800}, char32_t{0x110000}})
        plat::utf8::append(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E" R R);
}

TEST(Utf8, CutsOnlyBetweenCharacters) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC"
                             "b\xFF"
                             "c"; // a é € b <bad> c
    // Characters start at bytes 0, 1, 3, 6, 7 and 8, and the text is 9 bytes long. A limit of 5
    // falls inside the euro sign and goes back to 3; the bad byte counts as a unit of its own, so
    // 8 stands; 50 is brought down to the length.
    const std::pair<size_t, size_t> cuts[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3},
                                              {5, 3}, {6, 6}, {8, 8}, {9, 9}, {50, 9}};
    for (auto [n, want] : cuts)
        EXPECT_EQ(cut_before(text, n), want) << "at most " << n << " bytes";
}

} // namespace
