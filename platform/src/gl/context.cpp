// SPDX-License-Identifier: MIT
// Rendering contexts (wgl*) and SwapBuffers. Context handles come from the
// layer's handle table, so a stale or forged handle fails with
// ERROR_INVALID_HANDLE instead of reaching the backend.
#include "gl/state.h"
#include "gl/surfaces.h"
#include "internal.h"
#include "keep_loaded.h"

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <vector>

namespace plat::gl {

namespace {

// Creates, binds and destroys the OpenGL contexts behind the wgl calls, and presents what was
// drawn. Each handle names a record in the session's table, which pairs a backend context with the
// pixel format it was made for. The session also keeps the current handle and DC, and each record
// a flag; these have to change together with the backend's binding. A window must have a surface,
// and with it a format, before a context can be made for it or bound to it.
HandleTable<Context, kTagGLRC>& contexts() {
    return state().contexts;
}

// The context behind a handle, or null with ERROR_INVALID_HANDLE set.
Context* find(HGLRC h) {
    Context* c = open_session() ? contexts().get(h) : nullptr;
    if (!c)
        SetLastError(ERROR_INVALID_HANDLE);
    return c;
}

// Makes no context current.
void release_current() {
    State& s = state();
    if (!s.current)
        return;
    if (Context* c = s.contexts.get(s.current)) {
        backend().gl_release_current();
        c->current = false;
    }
    s.current = nullptr;
    s.currentDC = nullptr;
}

} // namespace

void release_current_on(HWND hwnd) {
    HDC dc = state().currentDC;
    if (dc && hwnd_from_dc(dc) == hwnd)
        release_current();
}

// Runs a change to a window's surface with no context bound to it. The context is released in the
// backend only, while the records stay, so the binding can be restored afterwards. If the current
// context is on another window, the change just runs.
void with_current_released(HWND hwnd, const std::function<void()>& change) {
    HDC dc = state().currentDC;
    if (!dc || hwnd_from_dc(dc) != hwnd) {
        change();
        return;
    }
    Context* c = contexts().get(state().current);
    backend().gl_release_current();
    change();
    // Asked for only after the change, which may have replaced or removed the surface.
    const Surface* s = surface_of(hwnd);
    if (c && s && s->drawable &&
        backend().gl_make_current(s->drawable, c->backend) == ERROR_SUCCESS) {
        note_bound(hwnd);
        return;
    }
    // Not bound again: keep the records true to the backend.
    if (c)
        c->current = false;
    state().current = nullptr;
    state().currentDC = nullptr;
}

State::~State() {
    std::vector<GlContext> all;
    // The backend gets all remaining contexts in one call, along with whether one of them is still
    // current.
    contexts.for_each<HGLRC>([&](HGLRC, Context& c) { all.push_back(c.backend); });
    backend().gl_end(current != nullptr, all);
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
    DWORD error = ERROR_SUCCESS;
    GlContext made = backend().gl_make_context(s->format, &error);
    if (!made) {
        SetLastError(error);
        return nullptr;
    }
    keep_driver_loaded();
    auto record = std::make_unique<Context>();
    record->backend = made;
    record->format = s->format;
    return contexts().add<HGLRC>(std::move(record));
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (SeamShouldFail(SeamCall::wglMakeCurrent))
        return FALSE;
    if (!hglrc) {
        // Releasing without a display counts as success, as nothing can be current then.
        if (open_session())
            release_current();
        return TRUE;
    }
    Context* c = find(hglrc);
    if (!c)
        return FALSE;
    HWND hwnd = window_of(hdc);
    if (!hwnd)
        return FALSE;
    const Surface* s = surface_of(hwnd);
    // A context of format 3 is refused on a window of format 5 before the backend is asked, so the
    // previous binding stays.
    if (!s || s->format != c->format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (DWORD error = backend().gl_make_current(s->drawable, c->backend); error) {
        // The failed binding may have dropped the previous context; keep our record true to it.
        State& st = state();
        if (st.current && !backend().gl_any_current()) {
            if (Context* previous = st.contexts.get(st.current))
                previous->current = false;
            st.current = nullptr;
            st.currentDC = nullptr;
        }
        SetLastError(error);
        return FALSE;
    }
    State& st = state();
    // The previous context loses its flag only once the new binding has succeeded. Binding the
    // same context again, perhaps to another window, skips this.
    if (st.current && st.current != hglrc)
        if (Context* previous = st.contexts.get(st.current))
            previous->current = false;
    c->current = true;
    st.current = hglrc;
    st.currentDC = hdc;
    note_bound(hwnd);
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return open_session() ? state().current : nullptr;
}

HDC wglGetCurrentDC() {
    return open_session() ? state().currentDC : nullptr;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    if (SeamShouldFail(SeamCall::wglDeleteContext))
        return FALSE;
    Context* c = find(hglrc);
    if (!c)
        return FALSE;
    // Released first, so the session does not go on naming a handle that is about to leave the
    // table.
    if (c->current)
        release_current();
    backend().gl_destroy_context(c->backend);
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
        backend().gl_swap(s->drawable);
        // Only the first swap on a surface is noted.
        if (!s->swapped)
            note_swapped(hwnd);
    } else if (state().currentDC == hdc)
        glFlush(); // single-buffered: what was drawn goes to the window now
    return TRUE;
}
