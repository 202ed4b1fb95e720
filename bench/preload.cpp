// SPDX-License-Identifier: MIT
// The LD_PRELOAD library for programs that draw with Xlib and GLX (the log
// and the GL calls both libraries wrap are preload_log.*), over
// glXSwapBuffers and glFlush: logs each presented frame (time, time since its
// first glClear, and the cube angles from its glRotated calls) into the
// shared frame log, and times the calls a start-up is made of. With VBENCH_EXIT_AT_FIRST=1 it syncs
// the first frame to the X server, notes the time and the peak resident size, and ends the process
// at once: that is the start-up measurement, taken without changing the
// program. With VBENCH_COMPLETE_AT=N as well, it ends once the window is
// complete instead: the first frame out and N text draws (the menu titles)
// synced to the server, noting that moment too.
#include "preload_log.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

using vbench::preload::Timed;

namespace {

void sync_x(void* dpy) {
    XSync(static_cast<Display*>(dpy), False);
}

} // namespace

// Xft's and fontconfig's, declared here with opaque types so that their
// headers need not come in.
extern "C" void* XftFontOpenName(Display*, int, const char*);
extern "C" void* XftFontOpenPattern(Display*, void*);
extern "C" void XftDrawStringUtf8(void*, const void*, void*, int, int, const unsigned char*, int);
extern "C" Display* XftDrawDisplay(void*);
extern "C" int FcInit();
extern "C" void* FcInitLoadConfigAndFonts();

VBENCH_EXPORT void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    VBENCH_REAL(glXSwapBuffers);
    {
        Timed t(vbench::kSwap);
        real(dpy, drawable);
    }
    vbench::preload::presented(sync_x, dpy);
}

VBENCH_EXPORT void glFlush() {
    VBENCH_REAL(glFlush);
    real();
    vbench::preload::presented(sync_x, glXGetCurrentDisplay());
}

VBENCH_EXPORT Display* XOpenDisplay(const char* name) {
    VBENCH_REAL(XOpenDisplay);
    Timed t(vbench::kOpenDisplay);
    return real(name);
}

VBENCH_EXPORT GLXFBConfig* glXChooseFBConfig(Display* dpy, int screen, const int* attribs,
                                             int* count) {
    VBENCH_REAL(glXChooseFBConfig);
    Timed t(vbench::kGlxConfigs);
    return real(dpy, screen, attribs, count);
}

VBENCH_EXPORT GLXFBConfig* glXGetFBConfigs(Display* dpy, int screen, int* count) {
    VBENCH_REAL(glXGetFBConfigs);
    Timed t(vbench::kGlxConfigs);
    return real(dpy, screen, count);
}

VBENCH_EXPORT int glXGetFBConfigAttrib(Display* dpy, GLXFBConfig config, int attribute,
                                       int* value) {
    VBENCH_REAL(glXGetFBConfigAttrib);
    Timed t(vbench::kGlxAttribs);
    return real(dpy, config, attribute, value);
}

VBENCH_EXPORT GLXContext glXCreateNewContext(Display* dpy, GLXFBConfig config, int renderType,
                                             GLXContext share, Bool direct) {
    VBENCH_REAL(glXCreateNewContext);
    Timed t(vbench::kCreateContext);
    return real(dpy, config, renderType, share, direct);
}

VBENCH_EXPORT GLXContext glXCreateContext(Display* dpy, XVisualInfo* vis, GLXContext share,
                                          Bool direct) {
    VBENCH_REAL(glXCreateContext);
    Timed t(vbench::kCreateContext);
    return real(dpy, vis, share, direct);
}

VBENCH_EXPORT Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read,
                                         GLXContext ctx) {
    VBENCH_REAL(glXMakeContextCurrent);
    Timed t(vbench::kMakeCurrent);
    return real(dpy, draw, read, ctx);
}

VBENCH_EXPORT Bool glXMakeCurrent(Display* dpy, GLXDrawable draw, GLXContext ctx) {
    VBENCH_REAL(glXMakeCurrent);
    Timed t(vbench::kMakeCurrent);
    return real(dpy, draw, ctx);
}

VBENCH_EXPORT Window XCreateWindow(Display* dpy, Window parent, int x, int y, unsigned width,
                                   unsigned height, unsigned border, int depth, unsigned cls,
                                   Visual* visual, unsigned long mask,
                                   XSetWindowAttributes* attributes) {
    VBENCH_REAL(XCreateWindow);
    Timed t(vbench::kCreateWindow);
    return real(dpy, parent, x, y, width, height, border, depth, cls, visual, mask, attributes);
}

VBENCH_EXPORT int FcInit() {
    VBENCH_REAL(FcInit);
    Timed t(vbench::kFontconfig);
    return real();
}

VBENCH_EXPORT void* FcInitLoadConfigAndFonts() {
    VBENCH_REAL(FcInitLoadConfigAndFonts);
    Timed t(vbench::kFontconfig);
    return real();
}

VBENCH_EXPORT void* XftFontOpenName(Display* dpy, int screen, const char* name) {
    VBENCH_REAL(XftFontOpenName);
    Timed t(vbench::kFonts);
    return real(dpy, screen, name);
}

VBENCH_EXPORT void* XftFontOpenPattern(Display* dpy, void* pattern) {
    VBENCH_REAL(XftFontOpenPattern);
    Timed t(vbench::kFonts);
    return real(dpy, pattern);
}

VBENCH_EXPORT int XMapWindow(Display* dpy, Window w) {
    VBENCH_REAL(XMapWindow);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT int XMapRaised(Display* dpy, Window w) {
    VBENCH_REAL(XMapRaised);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT int XMapSubwindows(Display* dpy, Window w) {
    VBENCH_REAL(XMapSubwindows);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT void XftDrawStringUtf8(void* draw, const void* color, void* font, int x, int y,
                                     const unsigned char* text, int length) {
    VBENCH_REAL(XftDrawStringUtf8);
    {
        Timed t(vbench::kText);
        real(draw, color, font, x, y, text, length);
    }
    static const auto displayOf =
        reinterpret_cast<decltype(&::XftDrawDisplay)>(dlsym(RTLD_NEXT, "XftDrawDisplay"));
    vbench::preload::text_drawn(sync_x, displayOf ? displayOf(draw) : nullptr);
}
