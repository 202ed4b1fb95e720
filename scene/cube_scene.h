// SPDX-License-Identifier: MIT
// The lit cube as OpenGL calls into the current rendering context: the view's
// projection and fixed state, and the scene at two angles. No window, no
// framework: the programs and the bare benchmark programs share these.
#pragma once

namespace scene {

// Viewport, perspective (fieldOfView in degrees, near 1, far 10), an identity
// model-view matrix, and the fixed state: back buffer, lighting, depth test,
// smooth shading. A zero height takes the width as the aspect ratio.
void SetCubeProjection(int width, int height, double fieldOfView);

// Clears, sets the light while the model-view matrix is still the view's
// (so it stays fixed relative to the viewer), then draws the six faces turned
// by angleX degrees about X and angleZ about Z. Leaves the stack as found.
void DrawCube(double angleX, double angleZ);

} // namespace scene
