// SPDX-License-Identifier: MIT
// xshot: waits until a program's top-level window has painted, saves it as
// a PNG and, if asked, closes it the way a user would (the close box).
//
//   xshot [--timeout SECONDS] [--close] PID OUTPUT.png
//
// The window is the mapped top-level window whose _NET_WM_PID is PID. It
// counts as painted once its pixels have stayed the same for a second and
// are not all one colour (or have stayed the same until half the timeout,
// for a program that really paints one colour). Exit status 0 on success;
// otherwise one line on stderr and status 1.
#include "pngfile.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // width * height * 3
};

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

bool has_pid(Display* d, ::Window w, long pid) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    bool match = false;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        match = *reinterpret_cast<long*>(data) == pid;
    if (data)
        XFree(data);
    return match;
}

// Searches two levels down, so a window manager's frame does not hide the window.
std::optional<::Window> find_window(Display* d, long pid) {
    std::vector<::Window> level{DefaultRootWindow(d)};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<::Window> next;
        for (::Window parent : level) {
            ::Window root, up, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d, parent, &root, &up, &kids, &n))
                continue;
            for (unsigned i = 0; i < n; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable)
                    continue;
                if (has_pid(d, kids[i], pid)) {
                    ::Window found = kids[i];
                    XFree(kids);
                    return found;
                }
                next.push_back(kids[i]);
            }
            if (kids)
                XFree(kids);
        }
        level = std::move(next);
    }
    return std::nullopt;
}

// What is on the screen where the window is (children included).
std::optional<Shot> grab(Display* d, ::Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
        return std::nullopt;
    ::Window root = DefaultRootWindow(d), unused;
    int x, y;
    XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &unused);
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(sw, x + a.width), y1 = std::min(sh, y + a.height);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    XImage* img = XGetImage(d, root, x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!img)
        return std::nullopt;
    Shot shot;
    shot.width = x1 - x0;
    shot.height = y1 - y0;
    shot.rgb.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !((mask >> shift) & 1))
            ++shift;
        unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
        return static_cast<unsigned char>(max ? v * 255 / max : 0);
    };
    size_t k = 0;
    for (int row = 0; row < shot.height; ++row)
        for (int col = 0; col < shot.width; ++col) {
            unsigned long p = XGetPixel(img, col, row);
            shot.rgb[k++] = channel(p, img->red_mask);
            shot.rgb[k++] = channel(p, img->green_mask);
            shot.rgb[k++] = channel(p, img->blue_mask);
        }
    XDestroyImage(img);
    return shot;
}

bool one_colour(const Shot& s) {
    for (size_t i = 3; i < s.rgb.size(); i += 3)
        if (std::memcmp(&s.rgb[i], &s.rgb[0], 3) != 0)
            return false;
    return true;
}

void close_window(Display* d, ::Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

bool window_gone(Display* d, ::Window w) {
    XWindowAttributes a;
    XSync(d, False);
    return !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable;
}

int fail(const char* what) {
    std::fprintf(stderr, "xshot: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    double timeout = 30;
    bool close = false;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--close"))
            close = true;
        else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeout = std::atof(argv[++i]);
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2 || timeout <= 0)
        return fail("usage: xshot [--timeout SECONDS] [--close] PID OUTPUT.png");
    long pid = std::atol(args[0]);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return fail("cannot open the display");
    XSetErrorHandler(ignore_errors); // the window may go at any moment
    auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeout * 1000));
    auto patience = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeout * 500));
    auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };

    std::optional<::Window> win;
    while (!(win = find_window(d, pid))) {
        if (Clock::now() > deadline)
            return fail("no window of that process appeared");
        tick();
    }
    std::optional<Shot> last;
    int sameFor = 0; // samples in a row equal to the last
    for (;;) {
        if (Clock::now() > deadline)
            return fail("the window did not settle before the time limit");
        tick();
        std::optional<Shot> now = grab(d, *win);
        if (!now)
            return fail("the window went away");
        sameFor = last && last->width == now->width && last->rgb == now->rgb ? sameFor + 1 : 0;
        last = std::move(now);
        if (sameFor >= 10 && (!one_colour(*last) || Clock::now() > patience))
            break;
    }
    if (!pngfile::write(args[1], last->width, last->height, last->rgb))
        return fail("cannot write the PNG file");
    if (close) {
        close_window(d, *win);
        while (!window_gone(d, *win)) {
            if (Clock::now() > deadline)
                return fail("the window did not close");
            tick();
        }
    }
    XCloseDisplay(d);
    return 0;
}
