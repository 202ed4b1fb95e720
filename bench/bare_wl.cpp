// SPDX-License-Identifier: MIT
// The Wayland yardstick: a bare wayland-client + xdg-shell + EGL program that
// draws what the programs draw, with the same OpenGL calls (scene/) and the
// same drag step as the bare X11 program, and does nothing else. One
// xdg_toplevel; a paint after each batch of events that asked for one.
//
//   bare_wl cube|triangle <width>x<height> [app_id [egl-config-id]]
//
// cube: the lit cube, turned by a left drag, swapped. triangle: the triangle,
// flushed and swapped (an EGL window surface has no front-buffer drawing).
// The config: the one whose EGL_CONFIG_ID is given (the bench passes the one
// the Wayland backend chooses, from pixel_format_wl), else 8 bits per colour,
// no alpha (an opaque window), 24 depth bits.
// Each frame is reported on stdout as "shown <angleX> <angleZ>" when the
// frame callback of its commit comes, so a test can wait for a frame by its
// state. That callback is the only sign headless sway gives (its outputs
// report no presentation: wp_presentation feedback never comes), and for a
// new window's first frame it can come before the frame is on the output
// (by up to 200 ms when another window has just gone), so a test that
// pictures a first frame waits for the picture as well.
// The close request ends it.
#include "bare_drag.h"
#include "cube_scene.h"
#include "keep_loaded.h"
#include "triangle_scene.h"
#include "xdg-shell-client-protocol.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double kFieldOfView = 45.0;
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

struct App {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_surface* surface = nullptr;
    wl_egl_window* eglWindow = nullptr;
    bool cube = true;
    bool configured = false, running = true, paint = false;
    int width = 0, height = 0;
    int pointerX = 0, pointerY = 0;
    bare::Cube state;
    std::vector<wl_callback*> framesPending; // each one's data is its Shown
};

void ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBase = {ping};

void surface_configure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* app = static_cast<App*>(data);
    xdg_surface_ack_configure(surface, serial);
    app->configured = true;
    app->paint = true;
}
const xdg_surface_listener kXdgSurface = {surface_configure};

// A size of zero leaves the choice to us: the size asked for on the command line.
void toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* app = static_cast<App*>(data);
    if (width > 0 && height > 0 && (width != app->width || height != app->height)) {
        app->width = width;
        app->height = height;
        wl_egl_window_resize(app->eglWindow, width, height, 0, 0);
    }
}
void toplevel_close(void* data, xdg_toplevel*) {
    static_cast<App*>(data)->running = false;
}
void toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {toplevel_configure, toplevel_close, toplevel_bounds,
                                         toplevel_capabilities};

// Pointer: the same press, motion and release rules as the X11 program.
void enter(void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    auto* app = static_cast<App*>(data);
    app->pointerX = wl_fixed_to_int(x);
    app->pointerY = wl_fixed_to_int(y);
}
void leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* app = static_cast<App*>(data);
    app->pointerX = wl_fixed_to_int(x);
    app->pointerY = wl_fixed_to_int(y);
    if (app->state.drag) {
        bare::drag_step(app->state, app->pointerX, app->pointerY);
        app->paint = true;
    }
}
void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t which, uint32_t state) {
    auto* app = static_cast<App*>(data);
    if (which != kLeftButton)
        return;
    app->state.drag = state == WL_POINTER_BUTTON_STATE_PRESSED;
    app->state.lastX = app->pointerX;
    app->state.lastY = app->pointerY;
}
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void frame(void*, wl_pointer*) {}
void axis_source(void*, wl_pointer*, uint32_t) {}
void axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
void axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointer = {enter, leave,       motion,    button,        axis,
                                      frame, axis_source, axis_stop, axis_discrete, axis_value120};

void capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* app = static_cast<App*>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !app->pointer) {
        app->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(app->pointer, &kPointer, app);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && app->pointer) {
        wl_pointer_destroy(app->pointer);
        app->pointer = nullptr;
    }
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {capabilities, seat_name};

// Registry: the three globals the program binds.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* app = static_cast<App*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        app->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        app->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && app->cube && !app->seat) {
        app->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(app->seat, &kSeat, app);
    }
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

// The angles a committed frame was drawn with, reported on its frame callback.
struct Shown {
    App* app;
    double angleX, angleZ;
};
void forget_frame(wl_callback* callback) {
    auto* shown = static_cast<Shown*>(wl_callback_get_user_data(callback));
    std::erase(shown->app->framesPending, callback);
    delete shown;
    wl_callback_destroy(callback);
}
void frame_done(void* data, wl_callback* callback, uint32_t) {
    auto* shown = static_cast<Shown*>(data);
    std::printf("shown %g %g\n", shown->angleX, shown->angleZ);
    std::fflush(stdout);
    forget_frame(callback);
}
const wl_callback_listener kFrameDone = {frame_done};

int usage() {
    std::fprintf(stderr,
                 "usage: bare_wl cube|triangle <width>x<height> [app_id [egl-config-id]]\n");
    return 2;
}

EGLConfig config_by_id(EGLDisplay egl, EGLint id) {
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint n = 0;
    return eglChooseConfig(egl, wanted, &config, 1, &n) && n == 1 ? config : nullptr;
}

EGLConfig choose_config(EGLDisplay egl) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             0,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint n = 0;
    if (!eglChooseConfig(egl, wanted, configs, 64, &n))
        return nullptr;
    // eglChooseConfig puts larger colour buffers first; take an exact 8-8-8-0.
    for (EGLint i = 0; i < n; ++i) {
        EGLint alpha = -1, red = -1;
        eglGetConfigAttrib(egl, configs[i], EGL_ALPHA_SIZE, &alpha);
        eglGetConfigAttrib(egl, configs[i], EGL_RED_SIZE, &red);
        if (alpha == 0 && red == 8)
            return configs[i];
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    App app;
    app.cube = std::strcmp(argv[1], "cube") == 0;
    if (!app.cube && std::strcmp(argv[1], "triangle") != 0)
        return usage();
    if (std::sscanf(argv[2], "%dx%d", &app.width, &app.height) != 2 || app.width <= 0 ||
        app.height <= 0)
        return usage();
    const char* name = argc > 3 ? argv[3] : "bare";
    const EGLint configId = argc > 4 ? static_cast<EGLint>(std::atoi(argv[4])) : 0;

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_wl: cannot connect to the Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &app);
    wl_display_roundtrip(display);
    if (!app.compositor || !app.wmBase) {
        std::fprintf(stderr, "bare_wl: the compositor offers no wl_compositor or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(app.wmBase, &kWmBase, &app);

    EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    EGLConfig config = nullptr;
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API) ||
        !(config = configId ? config_by_id(egl, configId) : choose_config(egl))) {
        std::fprintf(stderr, "bare_wl: no EGL config %s\n",
                     configId ? "of that id" : "with 8-bit colour and 24 depth bits");
        return 1;
    }
    plat::keep_driver_loaded();
    app.surface = wl_compositor_create_surface(app.compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(app.wmBase, app.surface);
    xdg_surface_add_listener(xdgSurface, &kXdgSurface, &app);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &app);
    xdg_toplevel_set_title(toplevel, name);
    xdg_toplevel_set_app_id(toplevel, name);
    app.eglWindow = wl_egl_window_create(app.surface, app.width, app.height);
    EGLSurface eglSurface = eglCreateWindowSurface(
        egl, config, reinterpret_cast<EGLNativeWindowType>(app.eglWindow), nullptr);
    EGLContext ctx = eglCreateContext(egl, config, EGL_NO_CONTEXT, nullptr);
    if (eglSurface == EGL_NO_SURFACE || ctx == EGL_NO_CONTEXT ||
        !eglMakeCurrent(egl, eglSurface, eglSurface, ctx)) {
        std::fprintf(stderr, "bare_wl: no EGL context (error 0x%x)\n", eglGetError());
        return 1;
    }
    // Paint as the events ask, as the X11 program does; never wait for vblank.
    eglSwapInterval(egl, 0);
    wl_surface_commit(app.surface); // the first configure comes after this

    int sizedW = -1, sizedH = -1;
    while (app.running) {
        if (wl_display_dispatch(display) < 0) {
            std::fprintf(stderr, "bare_wl: lost the compositor connection\n");
            return 1;
        }
        if (!app.running || !app.configured || !app.paint)
            continue;
        app.paint = false;
        if (app.width != sizedW || app.height != sizedH) {
            sizedW = app.width;
            sizedH = app.height;
            app.cube ? scene::SetCubeProjection(app.width, app.height, kFieldOfView)
                     : scene::SetTriangleProjection(app.width, app.height);
        }
        if (app.cube) {
            scene::DrawCube(app.state.angleX, app.state.angleZ);
        } else {
            scene::DrawTriangle();
            glFlush();
        }
        // Requested before the swap, so it belongs to the swap's commit.
        wl_callback* done = wl_surface_frame(app.surface);
        wl_callback_add_listener(done, &kFrameDone,
                                 new Shown{&app, app.state.angleX, app.state.angleZ});
        app.framesPending.push_back(done);
        eglSwapBuffers(egl, eglSurface);
    }
    eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl, ctx);
    eglDestroySurface(egl, eglSurface);
    eglTerminate(egl);
    wl_egl_window_destroy(app.eglWindow);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(xdgSurface);
    wl_surface_destroy(app.surface);
    while (!app.framesPending.empty())
        forget_frame(app.framesPending.back());
    if (app.pointer)
        wl_pointer_destroy(app.pointer);
    if (app.seat)
        wl_seat_destroy(app.seat);
    xdg_wm_base_destroy(app.wmBase);
    wl_compositor_destroy(app.compositor);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
