// SPDX-License-Identifier: MIT
// The cube under the mouse: drag, memory after it, and frame cost per window
// size, with ours and the bare cube running side by side and measured in turn.
#pragma once

#include "session.h"
#include "table.h"

#include <optional>
#include <string>
#include <utility>

namespace vbench {

struct InteractivePlan {
    int drags = 7;
    int dragMoves = 2000;
    std::int64_t dragIntervalNs = 1000000;      // 1 ms: a 1000 Hz mouse
    std::int64_t frameInputIntervalNs = 500000; // 2000 moves a second
    int frameCostMs = 200;
    int frameCostRounds = 15;
    // The view's size for the drag and the first frame cost; the one the
    // program chose when unset.
    std::optional<std::pair<int, int>> viewSize;
};

// split: a second table, where the processor time of a frame goes.
void interactive_rows(Table& t, Session& s, const Target& ours, const Target& bare,
                      const InteractivePlan& plan, std::string& split);

} // namespace vbench
