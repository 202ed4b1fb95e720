// SPDX-License-Identifier: MIT
// Prints the EGL config the Wayland backend's pixel formats choose for each
// program's request, so that bare_wl can draw with exactly that config, as
// pixel_format does for the X11 yardstick:
//   cube <EGL_CONFIG_ID> - index=N colour=R-G-B alpha=A depth=D stencil=S
//   triangle <EGL_CONFIG_ID> - index=N colour=R-G-B alpha=A depth=D stencil=S
// (A Wayland config has no visual: "-" stands in the X11 tool's column.)
// Needs WAYLAND_DISPLAY; the choice is EglFormats', the backend's own.
#include "egl_formats.h"
#include "program_request.h"

#include <EGL/eglext.h>
#include <wayland-client.h>

#include <cstdio>

namespace {

EGLint attrib(EGLDisplay d, EGLConfig c, EGLint name) {
    EGLint v = 0;
    eglGetConfigAttrib(d, c, name, &v);
    return v;
}

bool print_choice(EGLDisplay egl, const plat::wl::EglFormats& formats, const char* name,
                  DWORD flags) {
    const int index = formats.choose(gltest::program_request(flags));
    EGLConfig c = formats.config(index);
    if (!c) {
        std::fprintf(stderr, "pixel_format_wl: no format for the %s request\n", name);
        return false;
    }
    std::printf("%s %d - index=%d colour=%d-%d-%d alpha=%d depth=%d stencil=%d\n", name,
                attrib(egl, c, EGL_CONFIG_ID), index, attrib(egl, c, EGL_RED_SIZE),
                attrib(egl, c, EGL_GREEN_SIZE), attrib(egl, c, EGL_BLUE_SIZE),
                attrib(egl, c, EGL_ALPHA_SIZE), attrib(egl, c, EGL_DEPTH_SIZE),
                attrib(egl, c, EGL_STENCIL_SIZE));
    return true;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "pixel_format_wl: cannot connect to the Wayland compositor\n");
        return 1;
    }
    EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    bool ok = egl != EGL_NO_DISPLAY && eglInitialize(egl, nullptr, nullptr);
    if (ok) {
        plat::wl::EglFormats formats(egl);
        ok = print_choice(egl, formats, "cube", gltest::kCubeFlags) &&
             print_choice(egl, formats, "triangle", gltest::kTriangleFlags);
        eglTerminate(egl);
    }
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
