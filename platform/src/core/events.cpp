// SPDX-License-Identifier: MIT
// X events into messages: a short dispatcher and one small function per
// event type. The X window of every event is looked up in one table; events
// on X windows that are not ours (and that no hook took) are dropped.
#include "core.h"
#include "core/state.h"

#include <deque>

namespace plat::core {

namespace {

constinit std::vector<XEventHook> g_xeventHooks;

bool mapped_top_level(HWND hwnd) {
    Wnd* w = find(hwnd);
    return w && !w->parent;
}

void on_expose(const XExposeEvent& e) {
    HWND hwnd = hwnd_from_xwindow(e.window);
    Wnd* w = find(hwnd);
    if (!w)
        return;
    int top = client_offset_y(*w);
    if (e.y < top)
        w->ncDirty = true;
    // X has already drawn the background where there is one: no erase.
    RECT r{e.x, e.y - top, e.x + e.width, e.y + e.height - top};
    invalidate_client(*w, &r, false);
}

void on_configure(const XConfigureEvent& e) {
    HWND hwnd = hwnd_from_xwindow(e.window);
    if (mapped_top_level(hwnd))
        size_from_server(hwnd, e.width, e.height, e.serial);
}

void on_map(const XMapEvent& e) {
    HWND hwnd = hwnd_from_xwindow(e.window);
    if (mapped_top_level(hwnd))
        on_top_level_mapped(hwnd);
}

// Another client destroyed one of our top-level windows, and its children's
// with it. It closes as by its close box (a dialog is cancelled, the main
// window ends the program), even when disabled under a dialog; until its
// record goes nothing paints there or asks anything more of those X windows.
void on_destroy(const XDestroyWindowEvent& e) {
    if (e.event != e.window)
        return;
    HWND hwnd = hwnd_from_xwindow(e.window);
    Wnd* w = find(hwnd);
    if (!w || w->parent || w->destroying || w->xGone)
        return; // our own DestroyWindow, or a child going with its parent
    w->xGone = true;
    w->mapped = false;
    w->ncDirty = false;
    auto forget = [](auto&& self, HWND h) -> void {
        Wnd* x = find(h);
        if (!x)
            return;
        clear_update(*x);
        for (HWND c : x->children)
            self(self, c);
    };
    forget(forget, hwnd);
    queue_input({hwnd, WM_CLOSE, 0, 0, now_ms(), state().events.pointer});
}

WPARAM key_state(unsigned state) {
    WPARAM keys = 0;
    if (state & Button1Mask)
        keys |= MK_LBUTTON;
    if (state & Button2Mask)
        keys |= MK_MBUTTON;
    if (state & Button3Mask)
        keys |= MK_RBUTTON;
    if (state & ShiftMask)
        keys |= MK_SHIFT;
    if (state & ControlMask)
        keys |= MK_CONTROL;
    return keys;
}

bool in_strip(const Wnd& w, int x, int y) {
    return w.menuBar > 0 && x >= 0 && x < w.width && y >= 0 && y < w.menuBar;
}

// Where a pointer event goes, in that window's client coordinates: the
// capturing window if there is one, else the window the event came in.
// Events in a top-level window's menu strip are non-client: a press there
// and everything up to its release, or a move there with no button held.
bool pointer_target(::Window eventWindow, int x, int y, int rootX, int rootY, unsigned mask,
                    HWND* target, POINT* client, bool* inStrip) {
    HWND hit = hwnd_from_xwindow(eventWindow);
    HWND capture = capture_window();
    *inStrip = false;
    if (capture && capture != hit) {
        POINT origin{0, 0};
        if (!ClientToScreen(capture, &origin))
            return false;
        *target = capture;
        *client = {rootX - origin.x, rootY - origin.y};
        return true;
    }
    Wnd* w = find(hit);
    if (!w)
        return false;
    *target = hit;
    *client = {x, y - client_offset_y(*w)};
    bool buttons = mask & (Button1Mask | Button2Mask | Button3Mask);
    *inStrip = !capture && (state().events.stripPress || (!buttons && in_strip(*w, x, y)));
    return true;
}

void queue_mouse(HWND hwnd, UINT message, WPARAM keys, POINT pt, Time time) {
    if (!takes_input(hwnd))
        return; // a disabled window (an owner under a modal dialog) takes no input
    queue_input({hwnd, message, keys,
                 MAKELPARAM(static_cast<unsigned>(pt.x), static_cast<unsigned>(pt.y)),
                 static_cast<DWORD>(time), state().events.pointer});
}

void on_button(const XButtonEvent& e) {
    state().events.pointer = {e.x_root, e.y_root};
    HWND target;
    POINT pt;
    bool inStrip;
    if (!pointer_target(e.window, e.x, e.y, e.x_root, e.y_root, e.state, &target, &pt, &inStrip))
        return;
    bool press = e.type == ButtonPress;
    WPARAM keys = key_state(e.state);
    if (e.button == Button4 || e.button == Button5) {
        if (press) {
            int delta = e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
            queue_mouse(target, WM_MOUSEWHEEL,
                        MAKEWPARAM(static_cast<unsigned>(keys), static_cast<unsigned>(delta)),
                        {e.x_root, e.y_root}, e.time);
        }
        return;
    }
    UINT message;
    WPARAM flag;
    switch (e.button) {
    case Button1:
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        flag = MK_LBUTTON;
        break;
    case Button2:
        message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        flag = MK_MBUTTON;
        break;
    case Button3:
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        flag = MK_RBUTTON;
        break;
    default:
        return;
    }
    // X reports the state before the event; messages report it after.
    keys = press ? (keys | flag) : (keys & ~flag);
    if (inStrip) {
        // Non-client until every button is up again.
        state().events.stripPress = (keys & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) != 0;
        if (e.button == Button2)
            return;
        UINT nc = message == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                  : message == WM_LBUTTONUP   ? WM_NCLBUTTONUP
                  : message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                              : WM_NCRBUTTONUP;
        queue_mouse(target, nc, HTMENU, {e.x_root, e.y_root}, e.time);
        return;
    }
    queue_mouse(target, message, keys, pt, e.time);
}

void on_motion(const XMotionEvent& e) {
    state().events.pointer = {e.x_root, e.y_root};
    HWND target;
    POINT pt;
    bool inStrip;
    if (!pointer_target(e.window, e.x, e.y, e.x_root, e.y_root, e.state, &target, &pt, &inStrip))
        return;
    if (inStrip)
        queue_mouse(target, WM_NCMOUSEMOVE, HTMENU, {e.x_root, e.y_root}, e.time);
    else
        queue_mouse(target, WM_MOUSEMOVE, key_state(e.state), pt, e.time);
}

void on_key(XKeyEvent& e) {
    HWND hit = hwnd_from_xwindow(e.window);
    if (!hit)
        return;
    HWND target = key_target(hit);
    if (takes_input(target))
        translate_key(x11::key_input(e), target);
}

void on_focus(const XFocusChangeEvent& e) {
    // Only real moves of the focus between top-level windows count; grabs
    // (an open popup menu) and moves inside a window do not.
    if (e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed)
        return;
    if (e.detail == NotifyInferior || e.detail == NotifyPointer || e.detail == NotifyPointerRoot ||
        e.detail == NotifyDetailNone)
        return;
    HWND hwnd = hwnd_from_xwindow(e.window);
    if (!mapped_top_level(hwnd))
        return;
    if (e.type == FocusIn)
        on_focus_in(hwnd);
    else
        on_focus_out(hwnd);
}

void on_client_message(const XClientMessageEvent& e) {
    if (e.message_type != x11::atoms().WM_PROTOCOLS || e.format != 32)
        return;
    HWND hwnd = hwnd_from_xwindow(e.window);
    if (!hwnd)
        return;
    auto protocol = static_cast<Atom>(e.data.l[0]);
    if (protocol == x11::atoms().WM_DELETE_WINDOW) {
        // The close box belongs to top-level windows; any client can send
        // this to a child window, which must not close for it.
        if (mapped_top_level(hwnd) && takes_input(hwnd))
            queue_input({hwnd, WM_CLOSE, 0, 0, now_ms(), state().events.pointer});
    } else if (protocol == x11::atoms()._NET_WM_PING) {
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
        on_map(e.xmap);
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
// (held in State::Events).

bool is_input_event(const XEvent& e) {
    return e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress ||
           e.type == ButtonRelease || e.type == MotionNotify;
}

bool handles_now(const XEvent& e, bool allInput) {
    return allInput || !input_queued() || (e.type == MotionNotify && move_queued_last());
}

void hold(const XEvent& e) {
    // Moves held back merge as queued moves do: only where the pointer went counts.
    std::deque<XEvent>& held = state().events.held;
    if (e.type == MotionNotify && !held.empty() && held.back().type == MotionNotify) {
        const XMotionEvent& last = held.back().xmotion;
        if (last.window == e.xmotion.window && last.state == e.xmotion.state) {
            held.back() = e;
            return;
        }
    }
    held.push_back(e);
}

void hand_over_held(bool allInput) {
    while (!state().events.held.empty() && handles_now(state().events.held.front(), allInput)) {
        XEvent e = state().events.held.front();
        state().events.held.pop_front();
        dispatch(e);
    }
}

} // namespace

bool run_xevent_hooks(XEvent& event) {
    for (XEventHook hook : g_xeventHooks)
        if (hook(event))
            return true;
    return false;
}

POINT last_pointer() {
    return state().events.pointer;
}

void process_pending_events(bool allInput) {
    Display* d = display();
    if (!d)
        return;
    hand_over_held(allInput);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (is_input_event(e) && (!state().events.held.empty() || !handles_now(e, allInput)))
            hold(e);
        else
            dispatch(e);
    }
}

void wait_for_events() {
    if (open_session())
        session().backend->wait();
}

} // namespace plat::core

namespace plat {
void add_xevent_hook(XEventHook hook) {
    core::g_xeventHooks.push_back(hook);
}
} // namespace plat
