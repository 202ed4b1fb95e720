// SPDX-License-Identifier: MIT
#include "pngfile.h"

#include <png.h>

namespace pngfile {

// Accepts only a buffer of exactly width * height * channels bytes, so a 2 by 2 RGBA picture needs
// 16, then hands it to libpng in one call. The row stride of 0 passed there means rows are packed
// with no padding.
bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
           bool alpha) {
    const std::size_t channels = alpha ? 4 : 3;
    if (width <= 0 || height <= 0 ||
        pixels.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels)
        return false;
    // libpng's simplified interface: no longjmp through our frames.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

} // namespace pngfile
