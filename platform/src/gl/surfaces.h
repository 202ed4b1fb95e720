// What the binding keeps per window and shares between its files: the pixel
// format set on a window and the GLX drawable made for it.
#pragma once

#include "platform/types.h"

#include <GL/glx.h>

namespace plat::gl {

struct Surface {
    int format = 0;
    bool doubleBuffer = false;
    GLXWindow drawable = 0;
};

// The surface of a window, or null (no format set).
const Surface* surface_of(HWND hwnd);

// A DC's window, or null with ERROR_INVALID_HANDLE set.
HWND window_of(HDC hdc);

// context.cpp: if this thread's current context draws into hwnd, makes no
// context current (the window is going away).
void release_current_on(HWND hwnd);
// context.cpp: destroys every context (the display is closing).
void destroy_all_contexts(Display* dpy);

} // namespace plat::gl
