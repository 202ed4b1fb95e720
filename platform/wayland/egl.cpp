// SPDX-License-Identifier: MIT
#include "egl.h"

#include "display.h"
#include "keep_loaded.h"

#include <EGL/eglext.h>

#include <cstdio>

namespace plat::wl {

// Brings EGL up on the Wayland connection and makes contexts for its configs. The formats are
// listed only once initialisation and the API bind have succeeded, so an Egl that open returns is
// complete. Contexts copy the display handle, so they must be gone before the Egl terminates it.
std::unique_ptr<Egl> Egl::open(Display& display, std::string* why) {
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display.display(), nullptr);
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
        *why = "EGL has no display for the Wayland connection";
        return nullptr;
    }
    keep_driver_loaded();
    // Views and contexts are desktop OpenGL, the API the programs call.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(d);
        *why = "EGL offers no desktop OpenGL";
        return nullptr;
    }
    std::unique_ptr<Egl> egl(new Egl(d));
    egl->formats_.emplace(d);
    return egl;
}

Egl::Egl(EGLDisplay display) : display_(display) {}

Egl::~Egl() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(display_);
}

EglContext::EglContext(const Egl& egl, EGLConfig config)
    : display_(egl.display()), config_(config),
      context_(eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr)) {}

EglContext::~EglContext() {
    if (context_ == EGL_NO_CONTEXT)
        return;
    // EGL puts off destroying a context that is still current, so it is released first.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

} // namespace plat::wl
