// SPDX-License-Identifier: MIT
// Shared by the libFuzzer harnesses of the resource parsers. A harness feeds
// arbitrary bytes to one parser and checks what a successful parse promises;
// a broken promise aborts, which the fuzzer and the corpus test both report.
#pragma once

#include "res/parsed.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #cond);        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

inline std::span<const BYTE> bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}
inline WORD word_at(std::span<const BYTE> b, std::size_t offset) {
    return static_cast<WORD>(b[offset] | (b[offset + 1] << 8));
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
