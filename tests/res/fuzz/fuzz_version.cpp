// SPDX-License-Identifier: MIT
// Version blocks: a parsed fixed part carries the signature; string table keys
// and values came from inside the data.
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    res::VersionInfo info;
    if (res::parse_version(fuzz::bytes(data, size), &info)) {
        FUZZ_CHECK(info.signature == 0 || info.signature == 0xFEEF04BD);
        for (const auto& table : info.stringTables)
            for (const auto& [key, value] : table.values)
                FUZZ_CHECK(key.size() + value.size() <= size * 2);
    }
    return 0;
}
