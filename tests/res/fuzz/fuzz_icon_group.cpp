// SPDX-License-Identifier: MIT
// Icon group directories: as many entries as counted, none past the data.
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<res::IconGroupEntry> entries;
    if (res::parse_icon_group(fuzz::bytes(data, size), &entries)) {
        FUZZ_CHECK(entries.size() == fuzz::word_at(fuzz::bytes(data, size), 4));
        FUZZ_CHECK(6 + 14 * entries.size() <= size);
    }
    return 0;
}
