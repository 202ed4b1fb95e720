// SPDX-License-Identifier: MIT
// String-table blocks: always 16 strings, none longer than the block allows.
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> strings;
    if (res::parse_string_block(fuzz::bytes(data, size), &strings)) {
        FUZZ_CHECK(strings.size() == 16);
        std::size_t total = 0;
        for (const auto& s : strings)
            total += s.size();
        FUZZ_CHECK(total <= size * 2); // UTF-8 takes at most 3 bytes for 2 of UTF-16
    }
    return 0;
}
