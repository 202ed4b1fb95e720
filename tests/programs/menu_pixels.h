// SPDX-License-Identifier: MIT
// The menu strip and a menu popup found by their pixels, as the layer's
// classic 3D look draws them, where the display system does not say where
// they are (a Wayland compositor lists no subsurfaces and no popups).
#pragma once

#include "xdriver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace programs {

// The strip's height from a column of the frame's pixels, top down, away
// from the titles: its background, then its edge (a shadow row, then a
// highlight row); nullopt until the column shows that.
std::optional<int> StripHeight(const std::vector<std::uint32_t>& column);

// Whether a row across the strip shows a title lit as open.
bool ShowsOpenTitle(const std::vector<std::uint32_t>& stripRow);

// A popup whose top edge is on `row` (pixels of one row, from x = 0): its
// raised ring's highlight runs along the top and down the left side and
// ends in its dark corner. `columnAt(x)` gives the pixels from that row down
// at x. The rectangle is in the row's coordinates, y = 0 being the row.
std::optional<testsupport::XRect>
FindPopup(const std::vector<std::uint32_t>& row,
          const std::function<std::vector<std::uint32_t>(int x)>& columnAt);

} // namespace programs
