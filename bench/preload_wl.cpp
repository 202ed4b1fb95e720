// SPDX-License-Identifier: MIT
// The frame-log library for programs that draw with EGL on Wayland (ours
// with VANTRIC_BACKEND=wayland, and bare_wl): a frame is presented when
// eglSwapBuffers returns. In a start-up run the first one is synced to the
// compositor by a round trip on a queue of the library's own, so that the
// program's listeners do not run: once it answers, the compositor has taken
// the frame's commit, as XSync tells of a swap on X11. Links neither Xlib
// nor GLX, which the bare Wayland program does not load.
#include "preload_log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <wayland-client.h>

namespace {

// The program's connection, as it gave it to EGL.
wl_display* g_display = nullptr;

// Our programs load EGL with the backend's module, outside the global scope
// that RTLD_NEXT searches; it is loaded by the time they call it.
template <class F> F egl(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f)
        if (void* lib = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD))
            f = dlsym(lib, name);
    return reinterpret_cast<F>(f);
}

void sync_wayland(void* connection) {
    auto* display = static_cast<wl_display*>(connection);
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_display_roundtrip_queue(display, queue);
    wl_event_queue_destroy(queue);
}

} // namespace

VBENCH_EXPORT EGLDisplay eglGetPlatformDisplay(EGLenum platform, void* native,
                                               const EGLAttrib* attribs) {
    static const auto real = egl<decltype(&::eglGetPlatformDisplay)>("eglGetPlatformDisplay");
    if (platform == EGL_PLATFORM_WAYLAND_KHR)
        g_display = static_cast<wl_display*>(native);
    return real(platform, native, attribs);
}

VBENCH_EXPORT EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    static const auto real = egl<decltype(&::eglSwapBuffers)>("eglSwapBuffers");
    EGLBoolean done = real(display, surface);
    vbench::preload::presented(sync_wayland, g_display);
    return done;
}
