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

// Half the movement in whole degrees, rounded toward zero; the odd pixel is
// carried to the next move, as the view carries it.
inline void drag_step(Cube& c, int x, int y) {
    int turnZ = (c.lastX - x) / 2, turnX = (c.lastY - y) / 2;
    c.lastX -= 2 * turnZ;
    c.lastY -= 2 * turnX;
    c.angleZ -= static_cast<double>(turnZ);
    c.angleX -= static_cast<double>(turnX);
}

} // namespace bare
