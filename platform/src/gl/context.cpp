// SPDX-License-Identifier: MIT
// Rendering contexts (wgl*) and SwapBuffers. Context handles come from the
// layer's handle table, so a stale or forged handle fails with
// ERROR_INVALID_HANDLE instead of reaching GLX.
#include "gl/configs.h"
#include "gl/surfaces.h"
#include "internal.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>

#include <functional>
#include <memory>
#include <thread>

namespace plat::gl {

namespace {

struct Context {
    GLXContext glx = nullptr;
    int format = 0;
    bool current = false;
    std::thread::id thread; // the thread it is current on, while current
};

using ContextTable = HandleTable<Context, kTagGLRC>;

ContextTable& contexts() {
    static ContextTable t;
    return t;
}

thread_local HGLRC t_current = nullptr;
thread_local HDC t_currentDC = nullptr;

// The context behind a handle, or null with ERROR_INVALID_HANDLE set.
Context* find(HGLRC h) {
    Context* c = contexts().get(h);
    if (!c)
        SetLastError(ERROR_INVALID_HANDLE);
    return c;
}

#ifdef VANTRIC_KEEP_GL_DRIVER
// For the leak checkers of test and sanitizer builds only: the GL library
// unloads its driver when the display closes, while a few blocks the driver
// allocated are still referred to only from the driver's own data, and the
// checkers then report them, with stacks into unmapped code. Every object
// loaded by then stays loaded until the process ends, so those blocks stay
// reachable; which objects they are is not ours to know.
void keep_driver_loaded() {
    static bool done = false;
    if (done)
        return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && *name)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keep_driver_loaded() {}
#endif

// Makes no context current on this thread.
void release_current() {
    if (!t_current)
        return;
    if (Context* c = contexts().get(t_current)) {
        // Releasing flushes, and the window may already be gone.
        XErrorTrap trap;
        glXMakeContextCurrent(display(), None, None, nullptr);
        c->current = false;
    }
    t_current = nullptr;
    t_currentDC = nullptr;
}

} // namespace

void release_current_on(HWND hwnd) {
    if (t_currentDC && hwnd_from_dc(t_currentDC) == hwnd)
        release_current();
}

void with_current_released(HWND hwnd, const std::function<void()>& change) {
    if (!t_currentDC || hwnd_from_dc(t_currentDC) != hwnd) {
        change();
        return;
    }
    Context* c = contexts().get(t_current);
    {
        XErrorTrap trap;
        glXMakeContextCurrent(display(), None, None, nullptr);
    }
    change();
    const Surface* s = surface_of(hwnd);
    XErrorTrap trap;
    if (c && s && s->drawable &&
        glXMakeContextCurrent(display(), s->drawable, s->drawable, c->glx) && !trap.finish()) {
        note_bound(hwnd);
        return;
    }
    // Not bound again: keep the records true to GLX.
    if (c)
        c->current = false;
    t_current = nullptr;
    t_currentDC = nullptr;
}

void destroy_all_contexts(Display* dpy) {
    // The connection is closing: no trap (it would sync), errors are only recorded.
    if (t_current)
        glXMakeContextCurrent(dpy, None, None, nullptr);
    t_current = nullptr;
    t_currentDC = nullptr;
    std::vector<HGLRC> handles;
    contexts().for_each<HGLRC>([&](HGLRC h, Context& c) {
        glXDestroyContext(dpy, c.glx);
        handles.push_back(h);
    });
    for (HGLRC h : handles)
        contexts().remove(h);
}

} // namespace plat::gl

using namespace plat;
using namespace plat::gl;

HGLRC wglCreateContext(HDC hdc) {
    if (SeamShouldFail(SeamCall::wglCreateContext))
        return nullptr;
    HWND hwnd = window_of(hdc);
    if (!hwnd)
        return nullptr;
    const Surface* s = surface_of(hwnd);
    if (!s) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    Display* dpy = display();
    GLXContext glx = nullptr;
    {
        // A context from an fbconfig without attributes is a legacy one, so
        // OpenGL 1.1 calls work on it.
        XErrorTrap trap;
        glx = glXCreateNewContext(dpy, format_config(s->format), GLX_RGBA_TYPE, nullptr, True);
        if (int error = trap.finish(); error || !glx) {
            if (glx)
                glXDestroyContext(dpy, glx);
            SetLastError(error ? last_error_from_x(error) : ERROR_INVALID_OPERATION);
            return nullptr;
        }
    }
    keep_driver_loaded();
    auto record = std::make_unique<Context>();
    record->glx = glx;
    record->format = s->format;
    return contexts().add<HGLRC>(std::move(record));
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (SeamShouldFail(SeamCall::wglMakeCurrent))
        return FALSE;
    if (!hglrc) {
        release_current();
        return TRUE;
    }
    Context* c = find(hglrc);
    if (!c)
        return FALSE;
    if (c->current && c->thread != std::this_thread::get_id()) {
        SetLastError(ERROR_INVALID_OPERATION); // current on another thread
        return FALSE;
    }
    HWND hwnd = window_of(hdc);
    if (!hwnd)
        return FALSE;
    const Surface* s = surface_of(hwnd);
    if (!s || s->format != c->format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    {
        XErrorTrap trap;
        Bool ok = glXMakeContextCurrent(display(), s->drawable, s->drawable, c->glx);
        if (int error = trap.finish(); error || !ok) {
            // GLX may have dropped the previous context; keep our record true to it.
            if (t_current && glXGetCurrentContext() == nullptr) {
                if (Context* previous = contexts().get(t_current))
                    previous->current = false;
                t_current = nullptr;
                t_currentDC = nullptr;
            }
            SetLastError(error ? last_error_from_x(error) : ERROR_INVALID_OPERATION);
            return FALSE;
        }
    }
    if (t_current && t_current != hglrc)
        if (Context* previous = contexts().get(t_current))
            previous->current = false;
    c->current = true;
    c->thread = std::this_thread::get_id();
    t_current = hglrc;
    t_currentDC = hdc;
    note_bound(hwnd);
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return t_current;
}

HDC wglGetCurrentDC() {
    return t_currentDC;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    if (SeamShouldFail(SeamCall::wglDeleteContext))
        return FALSE;
    Context* c = find(hglrc);
    if (!c)
        return FALSE;
    if (c->current) {
        if (c->thread != std::this_thread::get_id()) {
            SetLastError(ERROR_INVALID_OPERATION);
            return FALSE;
        }
        release_current();
    }
    {
        XErrorTrap trap;
        glXDestroyContext(display(), c->glx);
    }
    contexts().remove(hglrc);
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    if (SeamShouldFail(SeamCall::SwapBuffers))
        return FALSE;
    HWND hwnd = window_of(hdc);
    if (!hwnd)
        return FALSE;
    const Surface* s = surface_of(hwnd);
    if (!s) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (s->doubleBuffer) {
        glXSwapBuffers(display(), s->drawable); // no trap: a sync per frame costs
        if (!s->swapped)
            note_swapped(hwnd);
    } else if (t_currentDC == hdc)
        glFlush(); // single-buffered: what was drawn goes to the window now
    return TRUE;
}
