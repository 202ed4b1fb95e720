// SPDX-License-Identifier: MIT
// What the window manager says about frames and the screen: frame sizes from
// _NET_FRAME_EXTENTS, asked for before mapping where the window manager
// offers _NET_REQUEST_FRAME_EXTENTS, and the work area of the current desktop.
#include "x11/connection.h"

#include "internal.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <vector>

namespace plat::x11 {

namespace {

// Window manager properties are read through cardinals, which gives an empty list for what it
// cannot read, so callers fall back instead of failing. For an unmapped window a request goes to
// the root window, then the window's property events are watched until the extents arrive or this
// wait runs out. For a window's frame the extents are added around the client area's place on the
// root; the work area falls back to the whole screen.
constexpr auto kExtentsWait = std::chrono::milliseconds(250);

std::vector<long> cardinals(::Window win, Atom property, Atom type) {
    std::vector<long> out;
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    XErrorTrap trap;
    // Xlib hands over format 32 items as an array of long, even where long has 64 bits, hence the
    // cast. An absent property or one of another type leaves the list empty.
    if (XGetWindowProperty(display(), win, property, 0, 64, False, type, &actual, &format, &items,
                           &after, &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data)
        XFree(data);
    return out;
}

bool wm_supports(Atom hint) {
    ::Window root = RootWindow(display(), screen());
    if (cardinals(root, x11::atoms()._NET_SUPPORTING_WM_CHECK, XA_WINDOW).size() != 1)
        return false;
    std::vector<long> supported = cardinals(root, x11::atoms()._NET_SUPPORTED, XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(hint)) !=
           supported.end();
}

// Asks the window manager what frame it will give the unmapped window, and
// waits a moment for the answer; a window manager that does not answer in
// time (a busy one) leaves the frame unknown until it does.
FrameExtents extents_before_mapping(::Window win) {
    FrameExtents e;
    if (!wm_supports(x11::atoms()._NET_REQUEST_FRAME_EXTENTS))
        return e;
    Display* d = display();
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, win, &a))
        return e;
    // XSelectInput replaces this client's whole mask, so the events already selected are merged
    // in; without PropertyChangeMask the answer would raise no event.
    XSelectInput(d, win, a.your_event_mask | PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = win;
    request.xclient.message_type = x11::atoms()._NET_REQUEST_FRAME_EXTENTS;
    request.xclient.format = 32;
    XSendEvent(d, RootWindow(d, screen()), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
    XFlush(d);
    auto until = std::chrono::steady_clock::now() + kExtentsWait;
    Atom extents = x11::atoms()._NET_FRAME_EXTENTS;
    for (;;) {
        XEvent ev;
        while (XCheckTypedWindowEvent(d, win, PropertyNotify, &ev))
            if (ev.xproperty.atom == extents && read_frame_extents(win, &e))
                return e;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{ConnectionNumber(d), POLLIN, 0};
        // An interrupted poll goes round again with only the time left: after 100 ms, at most 150
        // remain.
        if (poll(&pfd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        XEventsQueued(d, QueuedAfterReading);
    }
    // One last read, in case the property is there though no event led to it. The read fills e
    // before late is stored.
    e.late = !read_frame_extents(win, &e);
    return e;
}

RECT screen_work_area() {
    Display* d = display();
    ::Window root = RootWindow(d, screen());
    RECT area{0, 0, DisplayWidth(d, screen()), DisplayHeight(d, screen())};
    std::vector<long> desk = cardinals(root, x11::atoms()._NET_CURRENT_DESKTOP, XA_CARDINAL);
    std::vector<long> areas = cardinals(root, x11::atoms()._NET_WORKAREA, XA_CARDINAL);
    // Each desktop has four values: x, y, width, height. Desktop 1 starts at index 4, and 0, 30,
    // 1920, 1050 there become the edges 0, 30, 1920, 1080. Without a usable current desktop the
    // first one counts.
    size_t at = desk.size() == 1 && desk[0] >= 0 ? static_cast<size_t>(desk[0]) * 4 : 0;
    if (areas.size() >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0) {
        auto v = [&](size_t i) { return static_cast<LONG>(areas[at + i]); };
        area = {v(0), v(1), v(0) + v(2), v(1) + v(3)};
    }
    return area;
}

} // namespace

// Leaves *out untouched unless the property holds exactly four values, so a caller's defaults
// survive a failure.
bool read_frame_extents(::Window win, FrameExtents* out) {
    std::vector<long> e = cardinals(win, x11::atoms()._NET_FRAME_EXTENTS, XA_CARDINAL);
    if (e.size() != 4)
        return false;
    *out = {static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
            static_cast<int>(e[3])};
    return true;
}

RECT Connection::work_area() {
    return screen_work_area();
}

bool Connection::frame_of(HWND window, RECT* frame) {
    ::Window win = xwindow(window);
    if (!win)
        return false;
    Display* d = display;
    XWindowAttributes a{};
    int x = 0, y = 0;
    ::Window child;
    XErrorTrap trap;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame, so the client's origin is translated to the root. A client of 640 by 480 at 100, 80
    // with extents of 4, and 24 on top, gives 96, 56, 744, 564.
    if (!XGetWindowAttributes(d, win, &a) ||
        !XTranslateCoordinates(d, win, RootWindow(d, screen()), 0, 0, &x, &y, &child) ||
        trap.finish() != 0)
        return false;
    FrameExtents e;
    read_frame_extents(win, &e);
    *frame = {x - e.left, y - e.top, x + a.width + e.right, y + a.height + e.bottom};
    return true;
}

FrameExtents Connection::frame_extents_before_mapping(HWND window) {
    return extents_before_mapping(xwindow(window));
}

} // namespace plat::x11
