// SPDX-License-Identifier: MIT
// Writes 8-bit RGB or RGBA pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

// `pixels`: rows top first, 3 bytes a pixel (R, G, B), or 4 with `alpha`.
// False when the file could not be written or the sizes do not add up.
bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
           bool alpha = false);

} // namespace pngfile
