// SPDX-License-Identifier: MIT
// Finding a window in a whole output's picture, for compositors that place
// windows where they like (weston): pictures as the drivers grab them
// (0xRRGGBB, row by row).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

using Picture = std::vector<std::uint32_t>;

// The pixel at (x, y) of a picture `width` pixels a row.
inline std::uint32_t pixel(const Picture& p, int width, int x, int y) {
    return p[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

// Where `part` (`width` pixels a row) is in `whole` (`outWidth` a row): its
// top-left corner, the first from the top.
inline std::optional<std::pair<int, int>> find(const Picture& whole, int outWidth,
                                               const Picture& part, int width) {
    const int outHeight = static_cast<int>(whole.size()) / outWidth;
    const int height = static_cast<int>(part.size()) / width;
    auto at = [&](int x, int y) {
        for (int row = 0; row < height; ++row)
            if (!std::equal(part.begin() + row * width, part.begin() + (row + 1) * width,
                            whole.begin() + (y + row) * outWidth + x))
                return false;
        return true;
    };
    if (part.empty())
        return std::nullopt;
    for (int y = 0; y + height <= outHeight; ++y)
        for (int x = 0; x + width <= outWidth; ++x)
            if (pixel(whole, outWidth, x, y) == part[0] && at(x, y))
                return std::make_pair(x, y);
    return std::nullopt;
}

struct Box {
    int x, y, width, height;
};

// The smallest box around every pixel that is not `background`.
inline Box drawn(const Picture& whole, int outWidth, std::uint32_t background) {
    int left = outWidth, top = -1, right = -1, bottom = -1;
    const int outHeight = static_cast<int>(whole.size()) / outWidth;
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            if (pixel(whole, outWidth, x, y) == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace testsupport
