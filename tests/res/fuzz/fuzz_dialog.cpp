// SPDX-License-Identifier: MIT
// Dialog templates: as many controls as the header counts.
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    res::Dialog dialog;
    if (res::parse_dialog(fuzz::bytes(data, size), &dialog))
        FUZZ_CHECK(dialog.items.size() == fuzz::word_at(fuzz::bytes(data, size), 8));
    return 0;
}
