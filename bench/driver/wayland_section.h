// SPDX-License-Identifier: MIT
// The Wayland section: both programs with VANTRIC_BACKEND=wayland under a
// private headless sway, against bare_wl (the bare wayland-client + EGL
// program with the same OpenGL calls), with the X11 section's targets.
#pragma once

#include "section.h"

namespace vbench {

// Prints the section's table; non-zero when it could not run.
int wayland_section(const Options& opt, const Paths& paths);

} // namespace vbench
