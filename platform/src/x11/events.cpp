// SPDX-License-Identifier: MIT
// X events into the core's input records. Every event goes to the X event
// hooks first (popup menus are X windows that are not HWNDs); then the X
// window is looked up and the event handed over as a record. The window
// manager's pings are answered here, as the events are read.
#include "x11/connection.h"

#include "input.h"
#include "internal.h"

#include <deque>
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

InputEvent record(InputEvent::Kind kind, ::Window win) {
    InputEvent r;
    r.kind = kind;
    r.window = hwnd_from_xwindow(win);
    return r;
}

void on_expose(const XExposeEvent& e) {
    InputEvent r = record(InputEvent::kExpose, e.window);
    r.area = {e.x, e.y, e.x + e.width, e.y + e.height};
    core::handle_input(r);
}

void on_configure(const XConfigureEvent& e) {
    InputEvent r = record(InputEvent::kConfigure, e.window);
    if (Connection::Surface* s = connection().surface(r.window)) {
        if (e.serial < s->configureSerial)
            return; // an older configuration than the one last asked for
        s->width = e.width;
        s->height = e.height;
    }
    r.width = e.width;
    r.height = e.height;
    core::handle_input(r);
}

void on_destroy(const XDestroyWindowEvent& e) {
    if (e.event != e.window) // the parent's copy
        return;
    InputEvent r = record(InputEvent::kDestroyed, e.window);
    if (Connection::Surface* s = connection().surface(r.window))
        s->gone = true;
    core::handle_input(r);
}

void on_button(const XButtonEvent& e) {
    InputEvent r = record(InputEvent::kButton, e.window);
    r.time = static_cast<DWORD>(e.time);
    r.pointer = {e.type == ButtonPress, static_cast<int>(e.button), e.x, e.y, e.x_root, e.y_root,
                 held_input(e.state)};
    core::handle_input(r);
}

void on_motion(const XMotionEvent& e) {
    InputEvent r = record(InputEvent::kMotion, e.window);
    r.time = static_cast<DWORD>(e.time);
    r.pointer = {false, 0, e.x, e.y, e.x_root, e.y_root, held_input(e.state)};
    core::handle_input(r);
}

void on_key(const XKeyEvent& e) {
    InputEvent r = record(InputEvent::kKey, e.window);
    if (!r.window)
        return;
    r.time = static_cast<DWORD>(e.time);
    r.key = key_record(e);
    core::handle_input(r);
}

void on_focus(const XFocusChangeEvent& e) {
    // Only real moves of the focus between top-level windows count; grabs
    // (an open popup menu) and moves inside a window do not.
    if (e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed)
        return;
    if (e.detail == NotifyInferior || e.detail == NotifyPointer || e.detail == NotifyPointerRoot ||
        e.detail == NotifyDetailNone)
        return;
    core::handle_input(
        record(e.type == FocusIn ? InputEvent::kFocusIn : InputEvent::kFocusOut, e.window));
}

void on_client_message(const XClientMessageEvent& e) {
    if (e.message_type != atoms().WM_PROTOCOLS || e.format != 32)
        return;
    auto protocol = static_cast<Atom>(e.data.l[0]);
    if (protocol == atoms().WM_DELETE_WINDOW) {
        InputEvent r = record(InputEvent::kClose, e.window);
        if (r.window)
            core::handle_input(r);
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
}

void dispatch(XEvent& e) {
    if (run_xevent_hooks(e))
        return;
    switch (e.type) {
    case Expose:
        on_expose(e.xexpose);
        break;
    case ConfigureNotify:
        on_configure(e.xconfigure);
        break;
    case MapNotify:
        core::handle_input(record(InputEvent::kMapped, e.xmap.window));
        break;
    case DestroyNotify:
        on_destroy(e.xdestroywindow);
        break;
    case ButtonPress:
    case ButtonRelease:
        on_button(e.xbutton);
        break;
    case MotionNotify:
        on_motion(e.xmotion);
        break;
    case KeyPress:
    case KeyRelease:
        on_key(e.xkey);
        break;
    case FocusIn:
    case FocusOut:
        on_focus(e.xfocus);
        break;
    case ClientMessage:
        on_client_message(e.xclient);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&e.xmapping);
        break;
    default:
        break;
    }
}

// The menu bar takes its keys and clicks as the X events are handled, not
// as messages: were they handled on arrival, Alt+H read behind a drag's last
// moves would open the menu (taking the capture) before the view saw those
// moves. So an input event is handled only once the input before it has left
// the queue, or when it is a move that may replace the move waiting last
// (held in Connection::held).

bool is_input_event(const XEvent& e) {
    return e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress ||
           e.type == ButtonRelease || e.type == MotionNotify;
}

bool handles_now(const XEvent& e, bool allInput) {
    return core::input_goes_now(e.type == MotionNotify, allInput);
}

void hold(std::deque<XEvent>& held, const XEvent& e) {
    // Moves held back merge as queued moves do: only where the pointer went counts.
    if (e.type == MotionNotify && !held.empty() && held.back().type == MotionNotify) {
        const XMotionEvent& last = held.back().xmotion;
        if (last.window == e.xmotion.window && last.state == e.xmotion.state) {
            held.back() = e;
            return;
        }
    }
    held.push_back(e);
}

void hand_over_held(std::deque<XEvent>& held, bool allInput) {
    while (!held.empty() && handles_now(held.front(), allInput)) {
        XEvent e = held.front();
        held.pop_front();
        dispatch(e);
    }
}

} // namespace

void Connection::read_events(bool allInput) {
    hand_over_held(held, allInput);
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (is_input_event(e) && (!held.empty() || !handles_now(e, allInput)))
            hold(held, e);
        else
            dispatch(e);
    }
}

} // namespace plat::x11

namespace plat {
void add_xevent_hook(XEventHook hook) {
    x11::g_xeventHooks.push_back(hook);
}
} // namespace plat
