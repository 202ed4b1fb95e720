// SPDX-License-Identifier: MIT
// The OpenGL calls of the code under test, as text, in order.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

namespace recorder {
const std::vector<std::string>& calls();
void reset();
int depth(); // glPushMatrix minus glPopMatrix since the reset
} // namespace recorder
