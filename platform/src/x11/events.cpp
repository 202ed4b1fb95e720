// SPDX-License-Identifier: MIT
// X events into the core's input records: the X window is looked up (a
// window, or a menu popup) and the event handed over as a record. The tests'
// X event hooks see every event first. The window manager's pings are
// answered here, as the events are read.
#include "x11/connection.h"

#include "input.h"
#include "internal.h"

#include <optional>
#include <vector>

namespace plat::x11 {

namespace {

constinit std::vector<XEventHook> g_xeventHooks;

bool run_xevent_hooks(XEvent& event) {
    for (XEventHook hook : g_xeventHooks)
        if (hook(event))
            return true;
    return false;
}

unsigned held_input(unsigned state) {
    unsigned held = 0;
    if (state & Button1Mask)
        held |= kLeftHeld;
    if (state & Button2Mask)
        held |= kMiddleHeld;
    if (state & Button3Mask)
        held |= kRightHeld;
    if (state & ShiftMask)
        held |= kShiftHeld;
    if (state & ControlMask)
        held |= kCtrlHeld;
    return held;
}

// Records name the window or the open popup the event happened in.
InputEvent record(InputEvent::Kind kind, ::Window win) {
    InputEvent r;
    r.kind = kind;
    r.window = hwnd_from_xwindow(win);
    if (!r.window)
        r.popup = connection().popup_of(win);
    return r;
}

// While the menu holds the pointer, what happens outside our windows comes
// as the frame's; so does what a popup already closed still reports.
InputEvent pointer_record(InputEvent::Kind kind, ::Window win, int x, int y, int rootX, int rootY,
                          unsigned state, Time time) {
    InputEvent r = record(kind, win);
    POINT at{x, y};
    if (!r.window && !r.popup && connection().grab_point(rootX, rootY, &win, &at))
        r.window = hwnd_from_xwindow(win);
    r.time = static_cast<DWORD>(time);
    r.pointer = {false, 0, at.x, at.y, rootX, rootY, held_input(state)};
    return r;
}

std::optional<InputEvent> on_expose(const XExposeEvent& e) {
    InputEvent r = record(InputEvent::kExpose, e.window);
    if (r.popup && e.count > 0)
        return std::nullopt; // a popup is drawn whole, once the batch is in
    r.area = {e.x, e.y, e.x + e.width, e.y + e.height};
    return r;
}

std::optional<InputEvent> on_configure(const XConfigureEvent& e) {
    InputEvent r = record(InputEvent::kConfigure, e.window);
    if (Connection::Surface* s = connection().surface(r.window)) {
        if (e.serial < s->configureSerial)
            return std::nullopt; // an older configuration than the one last asked for
        s->width = e.width;
        s->height = e.height;
    }
    r.width = e.width;
    r.height = e.height;
    return r;
}

std::optional<InputEvent> on_destroy(const XDestroyWindowEvent& e) {
    if (e.event != e.window)
        return std::nullopt; // the parent's copy
    InputEvent r = record(InputEvent::kDestroyed, e.window);
    if (Connection::Surface* s = connection().surface(r.window))
        s->gone = true;
    return r;
}

InputEvent on_button(const XButtonEvent& e) {
    InputEvent r = pointer_record(InputEvent::kButton, e.window, e.x, e.y, e.x_root, e.y_root,
                                  e.state, e.time);
    r.pointer.press = e.type == ButtonPress;
    r.pointer.button = static_cast<int>(e.button);
    return r;
}

InputEvent on_motion(const XMotionEvent& e) {
    return pointer_record(InputEvent::kMotion, e.window, e.x, e.y, e.x_root, e.y_root, e.state,
                          e.time);
}

std::optional<InputEvent> on_key(const XKeyEvent& e) {
    InputEvent r = record(InputEvent::kKey, e.window);
    if (!r.window)
        return std::nullopt;
    r.time = static_cast<DWORD>(e.time);
    r.key = key_record(e);
    return r;
}

std::optional<InputEvent> on_focus(const XFocusChangeEvent& e) {
    // Only real moves of the focus between top-level windows count; grabs
    // (an open popup menu) and moves inside a window do not.
    if (e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed)
        return std::nullopt;
    if (e.detail == NotifyInferior || e.detail == NotifyPointer || e.detail == NotifyPointerRoot ||
        e.detail == NotifyDetailNone)
        return std::nullopt;
    return record(e.type == FocusIn ? InputEvent::kFocusIn : InputEvent::kFocusOut, e.window);
}

std::optional<InputEvent> on_property(const XPropertyEvent& e) {
    FrameExtents f;
    if (e.atom != atoms()._NET_FRAME_EXTENTS || e.state != PropertyNewValue ||
        !read_frame_extents(e.window, &f))
        return std::nullopt;
    InputEvent r = record(InputEvent::kFramed, e.window);
    if (!r.window)
        return std::nullopt;
    r.area = {f.left, f.top, f.right, f.bottom};
    return r;
}

std::optional<InputEvent> on_client_message(const XClientMessageEvent& e) {
    if (e.message_type != atoms().WM_PROTOCOLS || e.format != 32)
        return std::nullopt;
    auto protocol = static_cast<Atom>(e.data.l[0]);
    if (protocol == atoms().WM_DELETE_WINDOW) {
        InputEvent r = record(InputEvent::kClose, e.window);
        if (r.window)
            return r;
    } else if (protocol == atoms()._NET_WM_PING && hwnd_from_xwindow(e.window)) {
        // Hand the ping back to the root window: we are alive.
        Display* d = display();
        XEvent reply{};
        reply.xclient = e;
        reply.xclient.window = RootWindow(d, screen());
        XSendEvent(d, reply.xclient.window, False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        XFlush(d);
    }
    return std::nullopt;
}

std::optional<InputEvent> translate(XEvent& e) {
    switch (e.type) {
    case Expose:
        return on_expose(e.xexpose);
    case ConfigureNotify:
        return on_configure(e.xconfigure);
    case MapNotify:
        return record(InputEvent::kMapped, e.xmap.window);
    case DestroyNotify:
        return on_destroy(e.xdestroywindow);
    case ButtonPress:
    case ButtonRelease:
        return on_button(e.xbutton);
    case MotionNotify:
        return on_motion(e.xmotion);
    case KeyPress:
    case KeyRelease:
        return on_key(e.xkey);
    case FocusIn:
    case FocusOut:
        return on_focus(e.xfocus);
    case PropertyNotify:
        return on_property(e.xproperty);
    case ClientMessage:
        return on_client_message(e.xclient);
    case MappingNotify:
        XRefreshKeyboardMapping(&e.xmapping);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

// Each event is handed over as it is read, so what its handling asks of the
// server (a paint) goes out before the next is read.
void Connection::read_events(bool allInput) {
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (run_xevent_hooks(e))
            continue;
        if (std::optional<InputEvent> r = translate(e))
            core::take_input(*r, allInput);
    }
}

void add_xevent_hook(XEventHook hook) {
    g_xeventHooks.push_back(hook);
}

} // namespace plat::x11
