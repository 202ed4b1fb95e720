// SPDX-License-Identifier: MIT
// Input-driven frames: a left drag of real pointer moves (XTest, or a
// Wayland virtual pointer) on a running cube (ours or the bare one), with the
// frames it presented read from its frame log.
#pragma once

#include "session.h"

#include <cstdint>
#include <string>

namespace vbench {

struct DragResult {
    bool ok = false;
    std::string problem;
    double fps = 0;       // frames presented while the moves ran
    double renderMs = 0;  // median time from a frame's glClear to its swap returning
    double betweenMs = 0; // median time from a swap returning to the next glClear
    double latencyMs = 0; // last move sent -> frame with the final angles presented
};

// `moves` moves of 2 pixels, one every intervalNs, around a square whose last
// step leaves angles that no earlier step of the drag had.
DragResult drag(Session& s, Running& r, int moves, std::int64_t intervalNs);

// Processor time per frame presented, of the program (all its threads) and
// the display server (X server or compositor) together, while moves of 2 pixels, left and right in
// turn, arrive every intervalNs for durationMs: a frame costs its paint, its swap and the handling
// of the moves it shows, wherever that work is done.
struct FrameCost {
    double totalMs = 0, programMs = 0, serverMs = 0;
    double fps = 0; // frames presented per second while it was measured
};
FrameCost frame_cost(Session& s, Running& r, int durationMs, std::int64_t intervalNs);

// Resizes r's top-level window so that its view gets width x height, and
// waits until it has and a frame of the new size is presented.
bool set_view_size(Session& s, Running& r, int width, int height);

// Moves r's top-level window to (x, y) on the screen.
void place(Session& s, Running& r, int x, int y);

} // namespace vbench
