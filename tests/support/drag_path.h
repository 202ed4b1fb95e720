// SPDX-License-Identifier: MIT
// The points a test drag moves through after its press: steps of `step`
// pixels (2 unless asked) along the longer axis, ending exactly at (x + dx, y + dy). One copy for
// every input driver, so a drag is the same motion on every display system.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<std::pair<int, int>> DragPath(int x, int y, int dx, int dy, int step = 2) {
    std::vector<std::pair<int, int>> points;
    int steps = std::max(std::abs(dx), std::abs(dy)) / std::max(step, 1);
    for (int i = 1; i <= steps; ++i)
        points.emplace_back(x + dx * i / steps, y + dy * i / steps);
    return points;
}

} // namespace testsupport
