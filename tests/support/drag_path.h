// SPDX-License-Identifier: MIT
// The points a test drag moves through after its press: 2-pixel steps along
// the longer axis, ending exactly at (x + dx, y + dy). One copy for every
// input driver, so a drag is the same motion on every display system.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<std::pair<int, int>> DragPath(int x, int y, int dx, int dy) {
    std::vector<std::pair<int, int>> points;
    int steps = std::max(std::abs(dx), std::abs(dy)) / 2;
    for (int i = 1; i <= steps; ++i)
        points.emplace_back(x + dx * i / steps, y + dy * i / steps);
    return points;
}

} // namespace testsupport
