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
#include "bare_text.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The scene below repeats the programs' own drawing code call for call, on
// purpose: the yardstick must make exactly their OpenGL calls.
const GLfloat kLightAmbient[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kLightDiffuse[] = {0.7f, 0.7f, 0.7f, 0.7f};
const GLfloat kLightSpecular[] = {0.0f, 0.0f, 0.0f, 0.1f};
const GLfloat kLightPosition[] = {5.0f, 5.0f, 5.0f, 0.0f};

const GLfloat kRed[] = {1.0f, 0.0f, 0.0f, 1.0f};
const GLfloat kGreen[] = {0.0f, 1.0f, 0.0f, 1.0f};
const GLfloat kBlue[] = {0.0f, 0.0f, 1.0f, 1.0f};

struct Face {
    const GLfloat* material;
    GLdouble normal[3];
    GLdouble vertices[4][3];
};

const Face kFaces[] = {
    {kRed, {1, 0, 0}, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},
    {nullptr, {-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
    {kGreen, {0, 1, 0}, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}},
    {nullptr, {0, -1, 0}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}},
    {kBlue, {0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
    {nullptr, {0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
};

const GLdouble kSceneOffset[] = {0.0, 0.0, -5.0};
constexpr GLdouble kFieldOfView = 45.0;

struct Cube {
    double angleX = 0.0, angleZ = 0.0;
    bool drag = false;
    int lastX = 0, lastY = 0;
};

void size_cube(int w, int h) {
    GLdouble aspect =
        h == 0 ? static_cast<GLdouble>(w) : static_cast<GLdouble>(w) / static_cast<GLdouble>(h);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, aspect, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
}

void draw_cube(const Cube& c) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glEnable(GL_LIGHT0);
    glPushMatrix();
    glTranslated(kSceneOffset[0], kSceneOffset[1], kSceneOffset[2]);
    glRotated(c.angleX, 1.0, 0.0, 0.0);
    glRotated(c.angleZ, 0.0, 0.0, 1.0);
    for (const Face& face : kFaces) {
        if (face.material != nullptr)
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, face.material);
        glBegin(GL_POLYGON);
        glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
        for (const auto& v : face.vertices)
            glVertex3d(v[0], v[1], v[2]);
        glEnd();
    }
    glPopMatrix();
}

void size_triangle(int w, int h) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 500.0, 500.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void draw_triangle() {
    glClear(GL_COLOR_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_POLYGON);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertex2f(110.0f, 350.0f);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glVertex2f(4.0f, 1.0f);
    glColor4f(0.0f, 0.6f, 1.0f, 1.0f);
    glVertex2f(450.0f, 50.0f);
    glEnd();
    glFlush();
}

// The same step as the cube view's: half the movement, rounded toward zero.
void drag_step(Cube& c, int x, int y) {
    int dx = c.lastX - x, dy = c.lastY - y;
    c.lastX = x;
    c.lastY = y;
    c.angleZ -= static_cast<double>(dx / 2);
    c.angleX -= static_cast<double>(dy / 2);
}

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
            cube ? size_cube(width, height) : size_triangle(width, height);
        }
        if (cube) {
            draw_cube(state);
            glXSwapBuffers(dpy, drawable);
        } else {
            draw_triangle();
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
