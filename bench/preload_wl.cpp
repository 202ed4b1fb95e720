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
#include <wayland-egl.h>

using vbench::preload::Timed;

namespace {

// The program's connection, as it gave it to EGL.
wl_display* g_display = nullptr;

// Our programs load EGL and wayland-egl with the backend's module, outside
// the global scope that RTLD_NEXT searches; `lib` is loaded by the time they
// call into it.
template <class F> F next_in(const char* lib, const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f)
        if (void* handle = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD))
            f = dlsym(handle, name);
    return reinterpret_cast<F>(f);
}

#define VBENCH_NEXT_IN(lib, name) static const auto real = next_in<decltype(&::name)>(lib, #name)
constexpr const char* kEgl = "libEGL.so.1";

void sync_wayland(void* connection) {
    auto* display = static_cast<wl_display*>(connection);
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_display_roundtrip_queue(display, queue);
    wl_event_queue_destroy(queue);
}

} // namespace

VBENCH_EXPORT EGLDisplay eglGetPlatformDisplay(EGLenum platform, void* native,
                                               const EGLAttrib* attribs) {
    VBENCH_NEXT_IN(kEgl, eglGetPlatformDisplay);
    if (platform == EGL_PLATFORM_WAYLAND_KHR)
        g_display = static_cast<wl_display*>(native);
    return real(platform, native, attribs);
}

VBENCH_EXPORT EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    VBENCH_NEXT_IN(kEgl, eglSwapBuffers);
    EGLBoolean done;
    {
        Timed t(vbench::kSwap);
        done = real(display, surface);
    }
    vbench::preload::presented(sync_wayland, g_display);
    return done;
}

// The calls a start-up is made of, as the X11 library times Xlib's and GLX's.
VBENCH_EXPORT wl_display* wl_display_connect(const char* name) {
    VBENCH_REAL(wl_display_connect);
    Timed t(vbench::kOpenDisplay);
    return real(name);
}

VBENCH_EXPORT wl_egl_window* wl_egl_window_create(wl_surface* surface, int width, int height) {
    VBENCH_NEXT_IN("libwayland-egl.so.1", wl_egl_window_create);
    Timed t(vbench::kCreateWindow);
    return real(surface, width, height);
}

VBENCH_EXPORT EGLBoolean eglInitialize(EGLDisplay display, EGLint* major, EGLint* minor) {
    VBENCH_NEXT_IN(kEgl, eglInitialize);
    Timed t(vbench::kGlxConfigs);
    return real(display, major, minor);
}

VBENCH_EXPORT EGLBoolean eglGetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute,
                                            EGLint* value) {
    VBENCH_NEXT_IN(kEgl, eglGetConfigAttrib);
    Timed t(vbench::kGlxAttribs);
    return real(display, config, attribute, value);
}

VBENCH_EXPORT EGLContext eglCreateContext(EGLDisplay display, EGLConfig config, EGLContext share,
                                          const EGLint* attribs) {
    VBENCH_NEXT_IN(kEgl, eglCreateContext);
    Timed t(vbench::kCreateContext);
    return real(display, config, share, attribs);
}

VBENCH_EXPORT EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                        EGLContext context) {
    VBENCH_NEXT_IN(kEgl, eglMakeCurrent);
    Timed t(vbench::kMakeCurrent);
    return real(display, draw, read, context);
}
