// SPDX-License-Identifier: MIT
// The yardstick: a bare Xlib + GLX program that draws what the programs draw,
// with the same OpenGL calls and the same framebuffer config, and does nothing
// else. One top-level window; a paint after each batch of events that asked
// for one, so exposures and drag steps merge as they do in the programs.
//
//   bare cube|triangle <GLX_FBCONFIG_ID> <width>x<height> [class]
//
// cube: double-buffered, the lit cube, turned by a left drag (the same angle
// arithmetic as the cube view), swapped. triangle: single-buffered, the
// triangle, flushed. The close box (WM_DELETE_WINDOW) ends it. bare_text is
// the same program that then draws the two menu titles (bare_text.cpp).
#include "bare_drag.h"
#include "bare_text.h"
#include "cube_scene.h"
#include "triangle_scene.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The scene is the programs' own code (scene/), so the yardstick makes
// exactly their OpenGL calls.
constexpr double kFieldOfView = 45.0;

using bare::Cube;
using bare::drag_step;

int usage() {
    std::fprintf(stderr, "usage: bare cube|triangle <GLX_FBCONFIG_ID> <width>x<height> [class]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return usage();
    const bool cube = std::strcmp(argv[1], "cube") == 0;
    if (!cube && std::strcmp(argv[1], "triangle") != 0)
        return usage();
    const int configId = static_cast<int>(std::strtol(argv[2], nullptr, 0));
    int width = 0, height = 0;
    if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return usage();
    const char* name = argc > 4 ? argv[4] : "bare";

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bare: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const int wanted[] = {GLX_FBCONFIG_ID, configId, None};
    int n = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, wanted, &n);
    XVisualInfo* vi = n > 0 ? glXGetVisualFromFBConfig(dpy, configs[0]) : nullptr;
    if (!vi) {
        std::fprintf(stderr, "bare: no GLX config 0x%x with a visual\n", configId);
        return 1;
    }
    const Window root = RootWindow(dpy, screen);
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(dpy, root, vi->visual, AllocNone);
    swa.event_mask = ExposureMask | StructureNotifyMask |
                     (cube ? ButtonPressMask | ButtonReleaseMask | Button1MotionMask : 0);
    Window win =
        XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                      0, vi->depth, InputOutput, vi->visual, CWColormap | CWEventMask, &swa);
    // A name and a class, so the driver can find the window.
    XStoreName(dpy, win, name);
    XClassHint hint{const_cast<char*>(name), const_cast<char*>("Bare")};
    XSetClassHint(dpy, win, &hint);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &deleteWindow, 1);

    GLXWindow drawable = glXCreateWindow(dpy, configs[0], win, nullptr);
    GLXContext ctx = glXCreateNewContext(dpy, configs[0], GLX_RGBA_TYPE, nullptr, True);
    if (!ctx || !glXMakeContextCurrent(dpy, drawable, drawable, ctx)) {
        std::fprintf(stderr, "bare: no GLX context\n");
        return 1;
    }
    XMapWindow(dpy, win);

    Cube state;
    int sizedW = -1, sizedH = -1;
    bool framed = false;
    bool running = true;
    while (running) {
        bool paint = false;
        do {
            XEvent ev;
            XNextEvent(dpy, &ev);
            switch (ev.type) {
            case ConfigureNotify:
                width = ev.xconfigure.width;
                height = ev.xconfigure.height;
                break;
            case Expose:
                paint = true;
                break;
            case ButtonPress:
                if (ev.xbutton.button == Button1) {
                    state.drag = true;
                    state.lastX = ev.xbutton.x;
                    state.lastY = ev.xbutton.y;
                }
                break;
            case ButtonRelease:
                if (ev.xbutton.button == Button1)
                    state.drag = false;
                break;
            case MotionNotify:
                if (state.drag) {
                    drag_step(state, ev.xmotion.x, ev.xmotion.y);
                    paint = true;
                }
                break;
            case ClientMessage:
                if (static_cast<Atom>(ev.xclient.data.l[0]) == deleteWindow)
                    running = false;
                break;
            default:
                break;
            }
        } while (running && XPending(dpy) > 0);
        if (!running || !paint)
            continue;
        if (width != sizedW || height != sizedH) {
            sizedW = width;
            sizedH = height;
            cube ? scene::SetCubeProjection(width, height, kFieldOfView)
                 : scene::SetTriangleProjection(width, height);
        }
        if (cube) {
            scene::DrawCube(state.angleX, state.angleZ);
            glXSwapBuffers(dpy, drawable);
        } else {
            scene::DrawTriangle();
            glFlush();
        }
        if (!framed) {
            framed = true;
            after_first_frame(dpy, win, vi->visual, swa.colormap);
        }
    }
    glXMakeContextCurrent(dpy, None, None, nullptr);
    glXDestroyContext(dpy, ctx);
    glXDestroyWindow(dpy, drawable);
    XDestroyWindow(dpy, win);
    XFree(vi);
    XFree(configs);
    XCloseDisplay(dpy);
    return 0;
}
