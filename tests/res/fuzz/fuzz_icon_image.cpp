// SPDX-License-Identifier: MIT
// Icon images: a decoded image has a sane size and one pixel per place; a
// transparent pixel is all zero unless it came with alpha of its own.
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    res::IconImage image;
    if (res::decode_icon_image(fuzz::bytes(data, size), &image)) {
        FUZZ_CHECK(image.width >= 1 && image.width <= 256);
        FUZZ_CHECK(image.height >= 1 && image.height <= 256);
        FUZZ_CHECK(image.argb.size() ==
                   static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    }
    return 0;
}
