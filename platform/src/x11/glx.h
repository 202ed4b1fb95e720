// SPDX-License-Identifier: MIT
// The X11 backend's GL binding on GLX: what its files share, and what the
// X11 tests and the bench reach behind the pixel formats. Only while an X11
// session is open.
#pragma once

#include "x11/x11.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

namespace plat::x11 {

// The config and the X visual behind a pixel format; null out of range. They
// stay valid until the display closes.
GLXFBConfig glx_config(int index);
const XVisualInfo* glx_visual(int index);

} // namespace plat::x11
