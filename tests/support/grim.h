// SPDX-License-Identifier: MIT
// Pictures of a wlroots compositor's output (sway's, cage's) through grim,
// which reads them with the screencopy protocol.
#pragma once

#include "headless_compositor.h"
#include "xdriver.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Output pixels as 0xRRGGBB, row by row; empty on failure. With a scale, r
// is in device pixels of an output at that scale.
std::vector<std::uint32_t> GrimGrab(const HeadlessCompositor& compositor, const XRect& r,
                                    int scale = 1);

} // namespace testsupport
