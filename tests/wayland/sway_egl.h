// SPDX-License-Identifier: MIT
// One connection to the test bed's sway and its EGL display for a test
// executable: EGL keeps a display initialised until eglTerminate, so the
// tests share it.
#pragma once

#include "keep_loaded.h"
#include "sway.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>

#include <string>

namespace wltest {

struct SwayEgl {
    wl_display* wl = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool ok = false;

    SwayEgl() {
        auto env = testsupport::StartSharedSway(VPOINTER)->clientEnv();
        std::string socket = *env["XDG_RUNTIME_DIR"] + "/" + *env["WAYLAND_DISPLAY"];
        if (!(wl = wl_display_connect(socket.c_str())))
            return;
        display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, wl, nullptr);
        ok = display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr);
        if (ok)
            plat::keep_driver_loaded(); // as the backend's Egl does, for the leak checker
    }
    ~SwayEgl() {
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
        if (wl)
            wl_display_disconnect(wl);
    }
    SwayEgl(const SwayEgl&) = delete;
    SwayEgl& operator=(const SwayEgl&) = delete;
};

inline const SwayEgl& egl() {
    static SwayEgl e;
    return e;
}

} // namespace wltest
