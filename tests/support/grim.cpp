// SPDX-License-Identifier: MIT
#include "grim.h"

#include "process.h"

#include <sstream>
#include <string>

namespace testsupport {

std::vector<std::uint32_t> GrimGrab(const HeadlessCompositor& compositor, const XRect& r,
                                    int scale) {
    // grim takes a region in output units: the one around r, cut to r after.
    const int x0 = r.x / scale, y0 = r.y / scale;
    // The far edge rounds up where the near edge rounded down. With r.x = 5, r.width = 4 and scale
    // = 2, x0 is 2 and x1 is 5: grim returns 6 device pixels starting at 4, and the cut begins at
    // dx = 1.
    const int x1 = (r.x + r.width + scale - 1) / scale, y1 = (r.y + r.height + scale - 1) / scale;
    std::ostringstream geometry, factor;
    geometry << x0 << ',' << y0 << ' ' << x1 - x0 << 'x' << y1 - y0;
    factor << scale;
    ChildResult shot =
        RunChild({"grim", "-t", "ppm", "-s", factor.str(), "-g", geometry.str(), "-"},
                 compositor.clientEnv());
    std::vector<std::uint32_t> px;
    // A binary PPM: "P6 <width> <height> 255" and one byte per channel.
    std::istringstream in(shot.out);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow pixel bytes that happen to have a whitespace value.
    in.get();
    if (!shot.exited || shot.status != 0 || magic != "P6" || w != (x1 - x0) * scale ||
        h != (y1 - y0) * scale || max != 255)
        return px;
    const size_t start = static_cast<size_t>(in.tellg());
    if (shot.out.size() < start + 3 * static_cast<size_t>(w) * static_cast<size_t>(h))
        return px;
    px.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    const int dx = r.x - x0 * scale, dy = r.y - y0 * scale;
    for (int y = dy; y < dy + r.height; ++y)
        for (int x = dx; x < dx + r.width; ++x) {
            // Rows are w pixels wide, not r.width: with w = 6, the pixel at x = 1, y = 2 begins 3
            // * (2 * 6 + 1) = 39 bytes after start.
            const size_t i = start + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) +
                                          static_cast<size_t>(x));
            // Where char is signed, a byte of 0xFF would widen to 0xFFFFFFFF and overwrite the
            // other channels, hence the cast to unsigned first.
            auto c = [&](size_t k) { return static_cast<std::uint8_t>(shot.out[i + k]); };
            px.push_back(static_cast<std::uint32_t>(c(0)) << 16 |
                         static_cast<std::uint32_t>(c(1)) << 8 | c(2));
        }
    return px;
}

} // namespace testsupport
