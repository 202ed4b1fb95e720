// SPDX-License-Identifier: MIT
#include "menu_pixels.h"

namespace programs {

namespace {

// The system colours of the classic 3D look (platform/src/core/paint.cpp).
constexpr std::uint32_t kHighlight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x000000,
                        kLitTitle = 0x000080;
// Shorter white runs are glyphs or a lit item's text, not a popup's edge.
constexpr int kLeastPopupSide = 8;

int run_of(const std::vector<std::uint32_t>& px, size_t from, std::uint32_t colour) {
    size_t i = from;
    while (i < px.size() && px[i] == colour)
        ++i;
    return static_cast<int>(i - from);
}

} // namespace

std::optional<int> StripHeight(const std::vector<std::uint32_t>& column) {
    if (column.empty())
        return std::nullopt;
    const auto background = static_cast<size_t>(run_of(column, 0, column[0]));
    if (background + 2 > column.size() || column[0] == kShadow || column[background] != kShadow ||
        column[background + 1] != kHighlight)
        return std::nullopt;
    return static_cast<int>(background + 2);
}

bool ShowsOpenTitle(const std::vector<std::uint32_t>& stripRow) {
    for (std::uint32_t px : stripRow)
        if (px == kLitTitle)
            return true;
    return false;
}

std::optional<testsupport::XRect>
FindPopup(const std::vector<std::uint32_t>& row,
          const std::function<std::vector<std::uint32_t>(int x)>& columnAt) {
    for (size_t x = 0; x < row.size();) {
        int width = run_of(row, x, kHighlight);
        if (width == 0) {
            ++x;
            continue;
        }
        // The top edge ends in the dark right edge, where the row shows it.
        const size_t end = x + static_cast<size_t>(width);
        if (width >= kLeastPopupSide && (end == row.size() || row[end] == kDark)) {
            std::vector<std::uint32_t> column = columnAt(static_cast<int>(x));
            int height = run_of(column, 0, kHighlight);
            const auto bottom = static_cast<size_t>(height);
            if (height >= kLeastPopupSide && bottom < column.size() && column[bottom] == kDark)
                return testsupport::XRect{static_cast<int>(x), 0, width + 1, height + 1};
        }
        x = end;
    }
    return std::nullopt;
}

} // namespace programs
