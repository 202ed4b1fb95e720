// SPDX-License-Identifier: MIT
// What the bare program does once its first frame is out: nothing (bare),
// or, for the yardstick of a window with a text menu bar (bare_text), open
// the layer's menu font the way the layer does and draw the two menu titles.
#pragma once

#include <X11/Xlib.h>

void after_first_frame(Display* dpy, Window win, Visual* visual, Colormap colormap);
