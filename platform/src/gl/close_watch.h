// SPDX-License-Identifier: MIT
// Lets the binding hear that a display connection is closing. Kept apart:
// Xlib's internal header, which declares the hook, clashes with the layer's
// own types and with the C++ library (min/max macros).
#pragma once

#include <X11/Xlib.h>

namespace plat::gl {

// `closing` runs inside XCloseDisplay while the connection still works, before
// the close procedures registered earlier (GLX's, once GLX has been used).
void watch_display_close(Display* dpy, void (*closing)(Display*));

} // namespace plat::gl
