// SPDX-License-Identifier: MIT
// The colour-blended triangle as OpenGL calls into the current rendering
// context, in a 500 by 500 space with y growing downward.
#pragma once

namespace scene {

// Viewport and an orthographic projection of the 500 by 500 space onto it.
void SetTriangleProjection(int width, int height);

// Clears and draws the triangle; the caller presents (flushes) it.
void DrawTriangle();

} // namespace scene
