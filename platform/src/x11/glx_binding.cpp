// SPDX-License-Identifier: MIT
// The GL binding on GLX: a GLX window for each window with a pixel format
// (on an X window of the format's visual), GLX contexts, binding and swap.
#include "x11/connection.h"
#include "x11/glx.h"

#include "internal.h"

namespace plat::x11 {

namespace {

GLXWindow glx_window(GlDrawable drawable) {
    return static_cast<GLXWindow>(drawable);
}

GLXContext glx_context(GlContext context) {
    return static_cast<GLXContext>(context);
}

} // namespace

GlDrawable Connection::gl_make_drawable(HWND window, int format, DWORD* error) {
    const XVisualInfo* visual = glx_visual(format);
    if (!visual) {
        *error = ERROR_INVALID_PIXEL_FORMAT;
        return 0;
    }
    // The layer made the X window and knows its visual; asking the server
    // would cost two round trips.
    Visual* current = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    if (!xwindow_format(xwindow(window), &current, &colormap, &depth)) {
        *error = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    // X fixes a window's visual when it is made, so a window with another
    // visual is made again (the handles stay).
    if (XVisualIDFromVisual(current) != visual->visualid) {
        const DWORD before = GetLastError();
        SetLastError(ERROR_SUCCESS);
        const bool remade = recreate_xwindow(window, visual->visual, visual->depth);
        const DWORD why = GetLastError();
        SetLastError(before);
        if (!remade) {
            *error = why == ERROR_SUCCESS ? ERROR_INVALID_PIXEL_FORMAT : why;
            return 0;
        }
    }
    XErrorTrap trap;
    GLXWindow drawable = glXCreateWindow(display, glx_config(format), xwindow(window), nullptr);
    if (int code = trap.finish(); code || !drawable) {
        if (drawable)
            glXDestroyWindow(display, drawable);
        *error = code ? last_error_from_x(code) : ERROR_INVALID_PIXEL_FORMAT;
        return 0;
    }
    return drawable;
}

GlDrawable Connection::gl_remake_drawable(HWND window, int format, GlDrawable old) {
    // One trap for both: one sync.
    XErrorTrap trap;
    glXDestroyWindow(display, glx_window(old));
    GLXWindow drawable = glXCreateWindow(display, glx_config(format), xwindow(window), nullptr);
    return trap.finish() ? 0 : drawable;
}

void Connection::gl_destroy_drawable(GlDrawable drawable) {
    // The X window may already be gone, and the GLX drawable with it.
    XErrorTrap trap;
    glXDestroyWindow(display, glx_window(drawable));
}

GlContext Connection::gl_make_context(int format, DWORD* error) {
    // A context from an fbconfig without attributes is a legacy one.
    XErrorTrap trap;
    GLXContext glx = glXCreateNewContext(display, glx_config(format), GLX_RGBA_TYPE, nullptr, True);
    if (int code = trap.finish(); code || !glx) {
        if (glx)
            glXDestroyContext(display, glx);
        *error = code ? last_error_from_x(code) : ERROR_INVALID_OPERATION;
        return nullptr;
    }
    return glx;
}

void Connection::gl_destroy_context(GlContext context) {
    XErrorTrap trap;
    glXDestroyContext(display, glx_context(context));
}

DWORD Connection::gl_make_current(GlDrawable drawable, GlContext context) {
    XErrorTrap trap;
    const GLXWindow w = glx_window(drawable);
    const Bool ok = glXMakeContextCurrent(display, w, w, glx_context(context));
    if (int code = trap.finish(); code || !ok)
        return code ? last_error_from_x(code) : ERROR_INVALID_OPERATION;
    return ERROR_SUCCESS;
}

void Connection::gl_release_current() {
    // Releasing flushes, and the window may already be gone.
    XErrorTrap trap;
    glXMakeContextCurrent(display, None, None, nullptr);
}

bool Connection::gl_any_current() {
    return glXGetCurrentContext() != nullptr;
}

void Connection::gl_swap(GlDrawable drawable) {
    glXSwapBuffers(display, glx_window(drawable)); // no trap: a sync per frame costs
}

void Connection::gl_single_buffered_painted(GlDrawable) {
    // GLX draws a single-buffered window's front buffer: the view's flush showed it.
}

void Connection::gl_end(bool releaseCurrent, std::span<const GlContext> contexts) {
    // No trap: it would sync, and the connection is closing anyway.
    if (releaseCurrent)
        glXMakeContextCurrent(display, None, None, nullptr);
    for (GlContext c : contexts)
        glXDestroyContext(display, glx_context(c));
}

} // namespace plat::x11
