// SPDX-License-Identifier: MIT
#include "xdriver.h"

#include "drag_path.h"
#include "pngfile.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <thread>

namespace testsupport {

namespace {
// The driver never dies of an X error: a window may vanish under it at any
// time. Xlib keeps one error handler for the whole process, and a test may
// also run the layer under test in it, with its own handler: errors on the
// driver's connections are ignored, all others go on to that handler.
std::vector<Display*> g_driverDisplays;
XErrorHandler g_previousHandler = nullptr;

int ignoreDriverErrors(Display* dpy, XErrorEvent* e) {
    for (Display* d : g_driverDisplays)
        if (d == dpy)
            return 0;
    return g_previousHandler ? g_previousHandler(dpy, e) : 0;
}

std::vector<unsigned char> rawProperty(Display* dpy, ::Window win, const char* name, Atom type,
                                       int* format, unsigned long* items) {
    std::vector<unsigned char> out;
    Atom actualType;
    unsigned long after;
    unsigned char* data = nullptr;
    *items = 0;
    if (XGetWindowProperty(dpy, win, XInternAtom(dpy, name, False), 0, 1 << 20, False, type,
                           &actualType, format, items, &after, &data) == Success &&
        data) {
        size_t unit = *format == 32 ? sizeof(long) : static_cast<size_t>(*format / 8);
        out.assign(data, data + *items * unit);
        XFree(data);
    }
    return out;
}
} // namespace

XDriver::XDriver(const std::string& displayName) {
    dpy_ = XOpenDisplay(displayName.c_str());
    if (!dpy_)
        return;
    g_driverDisplays.push_back(dpy_);
    XErrorHandler previous = XSetErrorHandler(ignoreDriverErrors);
    if (previous != ignoreDriverErrors)
        g_previousHandler = previous;
    int errorBase = 0;
    if (!XDamageQueryExtension(dpy_, &damageBase_, &errorBase))
        damageBase_ = -1;
}

// What wakes the waits, selected only while one runs (tracking damage costs
// the server work on every drawing, which the benchmarks that use this driver
// would measure): top-level windows mapped, moved or gone, the answers to
// pings (sent to the root window), and drawing anywhere (damage on the root
// covers the windows inside it).
void XDriver::watch(bool on) {
    watching_ += on ? 1 : -1;
    if (on && watching_ == 1) {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, root(), &a); // a test may select there too: kept
        rootMask_ = a.your_event_mask;
        XSelectInput(dpy_, root(), rootMask_ | SubstructureNotifyMask);
        if (damageBase_ >= 0)
            screenDamage_ = XDamageCreate(dpy_, root(), XDamageReportNonEmpty);
    } else if (!on && watching_ == 0) {
        XSelectInput(dpy_, root(), rootMask_);
        if (screenDamage_)
            XDamageDestroy(dpy_, screenDamage_);
        screenDamage_ = 0;
    }
}

XDriver::~XDriver() {
    if (!dpy_)
        return;
    XSync(dpy_, False); // its own errors arrive while they are still known as its own
    XCloseDisplay(dpy_);
    std::erase(g_driverDisplays, dpy_);
}

::Window XDriver::root() const {
    return DefaultRootWindow(dpy_);
}

std::vector<::Window> XDriver::topLevels() {
    std::vector<::Window> out;
    ::Window r, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, root(), &r, &parent, &kids, &n))
        return out;
    for (unsigned i = 0; i < n; ++i) {
        if (!isMapped(kids[i]))
            continue;
        if (!wmClass(kids[i]).second.empty())
            out.push_back(kids[i]);
        else if (::Window client = clientIn(kids[i]))
            out.push_back(client); // a window manager's frame around it
    }
    if (kids)
        XFree(kids);
    return out;
}

::Window XDriver::clientIn(::Window frame) {
    ::Window r, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(dpy_, frame, &r, &parent, &kids, &n))
        return 0;
    Atom wmState = XInternAtom(dpy_, "WM_STATE", False);
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type = 0;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, kids[i], wmState, 0, 2, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            type != 0 && isMapped(kids[i]))
            found = kids[i];
        if (data)
            XFree(data);
        if (!found)
            found = clientIn(kids[i]);
    }
    if (kids)
        XFree(kids);
    return found;
}

std::optional<::Window> XDriver::waitForWindow(const std::function<bool(::Window)>& pred,
                                               std::chrono::milliseconds limit) {
    std::optional<::Window> found;
    waitFor(
        [&] {
            for (::Window w : topLevels()) {
                if (pred(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

std::optional<::Window> XDriver::waitForTitle(const std::string& t,
                                              std::chrono::milliseconds limit) {
    return waitForWindow([&](::Window w) { return title(w) == t; }, limit);
}

bool XDriver::waitGone(::Window win, std::chrono::milliseconds limit) {
    return waitFor(
        [&] {
            XWindowAttributes a;
            return !XGetWindowAttributes(dpy_, win, &a) || a.map_state != IsViewable;
        },
        limit);
}

std::string XDriver::title(::Window win) {
    int format;
    unsigned long n;
    auto utf8 = rawProperty(dpy_, win, "_NET_WM_NAME", XInternAtom(dpy_, "UTF8_STRING", False),
                            &format, &n);
    if (!utf8.empty())
        return std::string(utf8.begin(), utf8.end());
    auto plain = rawProperty(dpy_, win, "WM_NAME", AnyPropertyType, &format, &n);
    return std::string(plain.begin(), plain.end());
}

std::pair<std::string, std::string> XDriver::wmClass(::Window win) {
    XClassHint hint{};
    std::pair<std::string, std::string> out;
    if (XGetClassHint(dpy_, win, &hint)) {
        out = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return out;
}

std::vector<long> XDriver::cardinals(::Window win, const char* property) {
    int format = 0;
    unsigned long n = 0;
    auto raw = rawProperty(dpy_, win, property, AnyPropertyType, &format, &n);
    std::vector<long> out;
    if (format == 32) {
        const long* p = reinterpret_cast<const long*>(raw.data());
        out.assign(p, p + n);
    }
    return out;
}

std::optional<::Window> XDriver::windowProperty(::Window win, const char* property) {
    auto v = cardinals(win, property);
    if (v.empty())
        return std::nullopt;
    return static_cast<::Window>(v[0]);
}

std::vector<::Window> XDriver::children(::Window win) {
    std::vector<::Window> out;
    ::Window r, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, win, &r, &parent, &kids, &n))
        return out;
    for (unsigned i = 0; i < n; ++i)
        if (isMapped(kids[i]))
            out.push_back(kids[i]);
    if (kids)
        XFree(kids);
    return out;
}

XRect XDriver::geometry(::Window win) {
    XWindowAttributes a{};
    XRect r;
    if (!XGetWindowAttributes(dpy_, win, &a))
        return r;
    ::Window child;
    XTranslateCoordinates(dpy_, win, root(), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

bool XDriver::isMapped(::Window win) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy_, win, &a) && a.map_state == IsViewable;
}

void XDriver::moveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XSync(dpy_, False);
}

void XDriver::button(unsigned b, bool press) {
    XTestFakeButtonEvent(dpy_, b, press ? True : False, CurrentTime);
    XSync(dpy_, False);
}

void XDriver::click(int x, int y, unsigned b) {
    moveTo(x, y);
    button(b, true);
    button(b, false);
}

void XDriver::drag(unsigned b, int x, int y, int dx, int dy, int step) {
    moveTo(x, y);
    button(b, true);
    for (auto [px, py] : DragPath(x, y, dx, dy, step))
        moveTo(px, py);
    button(b, false);
}

void XDriver::key(const char* keysymName, bool press) {
    KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(dpy_, code, press ? True : False, CurrentTime);
    XSync(dpy_, False);
}

void XDriver::tap(const char* keysymName, const std::vector<const char*>& modifiers) {
    for (auto* m : modifiers)
        key(m, true);
    key(keysymName, true);
    key(keysymName, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        key(*it, false);
}

void XDriver::close(::Window win) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, win, False, NoEventMask, &ev);
    XSync(dpy_, False);
}

void XDriver::resize(::Window win, int width, int height) {
    XResizeWindow(dpy_, win, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy_, False);
}

std::uint32_t XDriver::pixel(int x, int y) {
    auto v = grab({x, y, 1, 1});
    return v.empty() ? 0xFFFFFFFFu : v[0];
}

// On a screen with colour cells a pixel value means what the installed
// colormap holds for it.
void XDriver::throughColormap(std::vector<std::uint32_t>& pixels) {
    int n = 0;
    Colormap* installed = XListInstalledColormaps(dpy_, root(), &n);
    Colormap cmap = n > 0 ? installed[0] : DefaultColormap(dpy_, DefaultScreen(dpy_));
    if (installed)
        XFree(installed);
    std::map<std::uint32_t, std::uint32_t> seen;
    for (std::uint32_t p : pixels)
        seen[p] = 0;
    std::vector<XColor> cells;
    for (auto& [p, rgb] : seen) {
        XColor c{};
        c.pixel = p;
        cells.push_back(c);
    }
    XQueryColors(dpy_, cmap, cells.data(), static_cast<int>(cells.size()));
    for (const XColor& c : cells)
        seen[static_cast<std::uint32_t>(c.pixel)] =
            (std::uint32_t{c.red} >> 8) << 16 | (std::uint32_t{c.green} >> 8) << 8 | c.blue >> 8;
    for (std::uint32_t& p : pixels)
        p = seen[p];
}

std::vector<std::uint32_t> XDriver::grab(const XRect& r) {
    std::vector<std::uint32_t> out;
    if (r.width <= 0 || r.height <= 0)
        return out;
    XImage* img = XGetImage(dpy_, root(), r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!img)
        return out;
    out.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            out.push_back(static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    if (DefaultVisual(dpy_, DefaultScreen(dpy_))->c_class != TrueColor)
        throughColormap(out);
    return out;
}

bool XDriver::savePng(const XRect& r, const std::string& path) {
    auto px = grab(r);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(px.size() * 3);
    for (std::uint32_t p : px) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    return !px.empty() && pngfile::write(path, r.width, r.height, rgb);
}

bool XDriver::nextEvent(XEvent& e, Clock::time_point deadline) {
    for (;;) {
        if (XPending(dpy_) > 0) {
            XNextEvent(dpy_, &e);
            return true;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // A broken connection wakes poll too; XPending then reports it.
        pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
    }
}

bool XDriver::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    constexpr auto kRecheck = std::chrono::milliseconds(10);
    auto deadline = Clock::now() + limit;
    Watching watching(*this);
    for (;;) {
        // What happened so far is in the state pred reads next. Clearing the
        // damage before that read lets the next drawing report again, so
        // nothing drawn after the read goes unannounced.
        while (XPending(dpy_) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
        if (screenDamage_)
            XDamageSubtract(dpy_, screenDamage_, 0, 0);
        if (pred())
            return true;
        auto now = Clock::now();
        if (now >= deadline)
            return false;
        XEvent e;
        nextEvent(e, std::min(deadline, now + kRecheck));
    }
}

bool XDriver::pinged(::Window client, Clock::time_point deadline) {
    // The token sits where a window manager puts its timestamp; this high,
    // it is never one of those. Every driver sees every answer: one count
    // for all of them.
    static std::atomic<long> tokens{0x70000000L};
    long token = ++tokens;
    Atom protocols = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(dpy_, "_NET_WM_PING", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = client;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(ping);
    ev.xclient.data.l[1] = token;
    ev.xclient.data.l[2] = static_cast<long>(client);
    XSendEvent(dpy_, client, False, NoEventMask, &ev);
    XEvent e;
    while (nextEvent(e, deadline)) {
        const XClientMessageEvent& m = e.xclient;
        if (e.type == ClientMessage && m.window == root() && m.message_type == protocols &&
            m.format == 32 && static_cast<Atom>(m.data.l[0]) == ping && m.data.l[1] == token &&
            static_cast<::Window>(m.data.l[2]) == client)
            return true;
    }
    return false;
}

// The client's loop answers a ping when it reads it, ahead of the input and
// the paints still owed: a ping alone proves nothing about the picture. So:
// 1. A ping. Its answer is sent once the client has read every event before
//    it (all the input the caller made), so whatever the client draws after
//    that answer comes from a paint made once that input has been handled:
//    its loop paints only when no message is queued or held back.
// 2. Then an exposure of one pixel of `win` (sent, so the server draws
//    nothing): the client owes a paint of `win` after the answer, even if
//    everything before was painted already. The first drawing on `win`
//    reported after the answer (requests of one connection run in order)
//    is such a paint.
// 3. A second ping, answered only once that paint's handler has returned:
//    all of the paint is on the screen when its answer is here.
bool XDriver::waitRepainted(::Window client, ::Window win, std::chrono::milliseconds limit) {
    if (damageBase_ < 0)
        return false;
    auto deadline = Clock::now() + limit;
    Watching watching(*this);
    Damage drawn = XDamageCreate(dpy_, win, XDamageReportRawRectangles);
    bool painted = pinged(client, deadline);
    if (painted) {
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.window = win;
        expose.xexpose.width = expose.xexpose.height = 1;
        XSendEvent(dpy_, win, False, ExposureMask, &expose);
    }
    XEvent e;
    bool seen = false;
    while (painted && !seen && nextEvent(e, deadline))
        seen = e.type == damageBase_ + XDamageNotify &&
               reinterpret_cast<const XDamageNotifyEvent&>(e).damage == drawn;
    painted = seen && pinged(client, deadline);
    XDamageDestroy(dpy_, drawn);
    return painted;
}

bool XDriver::waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace testsupport
