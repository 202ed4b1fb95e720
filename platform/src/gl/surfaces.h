// SPDX-License-Identifier: MIT
// What the binding keeps per window and shares between its files: the pixel
// format set on a window and the backend's drawable made for it.
#pragma once

#include "backend.h"
#include "platform/types.h"

#include <functional>

namespace plat::gl {

struct Surface {
    int format = 0;
    bool doubleBuffer = false;
    GlDrawable drawable = 0;
    bool swapped = false; // a frame has been swapped to the window
    // The window's size when Mesa measured the drawable (on its first
    // binding); -1 until then.
    int measuredWidth = -1, measuredHeight = -1;
};

// The surface of a window, or null (no format set).
const Surface* surface_of(HWND hwnd);

// A DC's window, or null with ERROR_INVALID_HANDLE set.
HWND window_of(HDC hdc);

// context.cpp: if this thread's current context draws into hwnd, makes no
// context current (the window is going away).
void release_current_on(HWND hwnd);
// wglMakeCurrent and SwapBuffers note a binding and a first swap here.
void note_bound(HWND hwnd);
void note_swapped(HWND hwnd);
// context.cpp: runs `change`; if this thread's current context draws into
// hwnd, with no context current meanwhile, and binds it again afterwards to
// the window's drawable (which `change` may replace).
void with_current_released(HWND hwnd, const std::function<void()>& change);

} // namespace plat::gl
