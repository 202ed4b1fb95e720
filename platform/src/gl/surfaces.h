// What the binding keeps per window and shares between its files: the pixel
// format set on a window and the GLX drawable made for it.
#pragma once

#include "platform/types.h"

#include <GL/glx.h>

namespace plat::gl {

struct Surface {
    int format = 0;
    GLXWindow drawable = 0;
};

// The surface of the window behind hdc, or null (bad handle or no format set).
const Surface* surface_of(HWND hwnd);

// context.cpp: if this thread's current context draws into hwnd, makes no
// context current (the window is going away).
void release_current_on(HWND hwnd);
// context.cpp: destroys every context (the display is closing).
void destroy_all_contexts();

} // namespace plat::gl
