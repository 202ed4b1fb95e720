// SPDX-License-Identifier: MIT
// The cube's left drag as the bare programs do it, one copy for the X11 and
// the Wayland yardstick: the same step as the cube view's.
#pragma once

namespace bare {

struct Cube {
    double angleX = 0.0, angleZ = 0.0;
    bool drag = false;
    int lastX = 0, lastY = 0;
};

// Half the movement, rounded toward zero.
inline void drag_step(Cube& c, int x, int y) {
    int dx = c.lastX - x, dy = c.lastY - y;
    c.lastX = x;
    c.lastY = y;
    c.angleZ -= static_cast<double>(dx / 2);
    c.angleX -= static_cast<double>(dy / 2);
}

} // namespace bare
