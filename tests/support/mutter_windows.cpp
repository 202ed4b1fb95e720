// SPDX-License-Identifier: MIT
#include "mutter_windows.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {
namespace {

// Narrower or lower runs are pieces of a title bar between its text and buttons.
constexpr int kShortestTitle = 48, kLowestTitle = 16;

bool is_title(std::uint32_t p) {
    return p == kActiveTitle || p == kInactiveTitle;
}

int channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// The desktop's own pixel, or one darkened by a shadow: every channel the
// same fraction of the desktop's (within rounding). The desktop is mutter's
// blue, far from black and grey.
bool is_desktop(std::uint32_t p, std::uint32_t d) {
    int strongest = 0;
    for (int shift : {16, 8, 0})
        if (channel(d, shift) > channel(d, strongest))
            strongest = shift;
    if (channel(d, strongest) < 16)
        return std::abs(channel(p, 16) - channel(d, 16)) <= 3 &&
               std::abs(channel(p, 8) - channel(d, 8)) <= 3 &&
               std::abs(channel(p, 0) - channel(d, 0)) <= 3;
    // libdecor's shadows darken by half at most: black is a window's.
    const double k = channel(p, strongest) / static_cast<double>(channel(d, strongest));
    if (k < 0.4 || k > 1.02)
        return false;
    for (int shift : {16, 8, 0})
        if (std::abs(channel(p, shift) - k * channel(d, shift)) > 3.0)
            return false;
    return true;
}

} // namespace

std::vector<DecoratedWindow> FindDecoratedWindows(const std::vector<std::uint32_t>& picture,
                                                  const std::vector<std::uint32_t>& desktop,
                                                  int width, int height) {
    std::vector<DecoratedWindow> found;
    if (picture.size() != static_cast<size_t>(width) * static_cast<size_t>(height) ||
        desktop.size() != picture.size())
        return found;
    auto at = [&](int x, int y) {
        return picture[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)];
    };
    // Title bars: their top rows, runs of one title colour with none above.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            const std::uint32_t p = at(x, y);
            int end = x;
            while (end < width && at(end, y) == p)
                ++end;
            if (is_title(p) && end - x >= kShortestTitle && (y == 0 || at(x, y - 1) != p)) {
                int bottom = y;
                while (bottom < height && at(x, bottom) == p)
                    ++bottom;
                if (bottom - y >= kLowestTitle)
                    found.push_back(
                        {{x, y, end - x, bottom - y}, {x, bottom, end - x, 0}, p == kActiveTitle});
            }
            x = end;
        }
    // The content: down the left column to the desktop or the next title
    // bar, and along its top row to the desktop (the title bar's top row
    // stops at a button the pointer lights).
    for (DecoratedWindow& w : found) {
        const int top = w.content.y;
        auto desktopAt = [&](int x, int y) {
            return is_desktop(at(x, y),
                              desktop[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                      static_cast<size_t>(x)]);
        };
        if (top < height) {
            int right = w.content.x + w.content.width;
            while (right < width && !desktopAt(right, top))
                ++right;
            w.title.width = w.content.width = right - w.content.x;
        }
        int y = top;
        auto titleStarts = [&](int row) {
            return std::any_of(found.begin(), found.end(), [&](const DecoratedWindow& o) {
                return o.title.y == row && o.title.x <= w.title.x &&
                       w.title.x < o.title.x + o.title.width;
            });
        };
        while (y < height && !desktopAt(w.content.x, y) && !titleStarts(y))
            ++y;
        w.content.height = y - w.content.y;
    }
    return found;
}

} // namespace testsupport
