// SPDX-License-Identifier: MIT
// Input records into messages: a short dispatcher and one small function per
// kind of record, after the input hooks (the menu) have had it. A record of
// a surface that is not a window's is dropped.
#include "core.h"
#include "core/state.h"
#include "input.h"

#include <vector>

namespace plat::core {

namespace {

constinit std::vector<InputHook> g_inputHooks; // filled by other parts' static initialisers

bool mapped_top_level(HWND hwnd) {
    Wnd* w = find(hwnd);
    return w && !w->parent;
}

void on_expose(const InputEvent& e) {
    Wnd* w = find(e.window);
    if (!w)
        return;
    int top = client_offset_y(*w);
    if (e.area.top < top)
        w->ncDirty = true;
    // The window system has already drawn the background where there is one: no erase.
    RECT r{e.area.left, e.area.top - top, e.area.right, e.area.bottom - top};
    invalidate_client(*w, &r, false);
}

void on_configure(const InputEvent& e) {
    if (mapped_top_level(e.window))
        size_from_server(e.window, e.width, e.height);
}

void on_map(const InputEvent& e) {
    if (mapped_top_level(e.window))
        on_top_level_mapped(e.window);
}

// Another client destroyed one of our top-level windows, and its children's
// with it. It closes as by its close box (a dialog is cancelled, the main
// window ends the program), even when disabled under a dialog; until its
// record goes nothing paints there or asks anything more of those surfaces.
void on_destroy(const InputEvent& e) {
    HWND hwnd = e.window;
    Wnd* w = find(hwnd);
    if (!w || w->parent || w->destroying || w->surfaceLost)
        return; // our own DestroyWindow, or a child going with its parent
    w->surfaceLost = true;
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

bool in_strip(const Wnd& w, int x, int y) {
    return w.menuBar > 0 && x >= 0 && x < w.width && y >= 0 && y < w.menuBar;
}

// Where a pointer event goes, in that window's client coordinates: the
// capturing window if there is one, else the window the event came in.
// Events in a top-level window's menu strip are non-client: a press there
// and everything up to its release, or a move there with no button held.
bool pointer_target(HWND hit, const PointerInput& p, HWND* target, POINT* client, bool* inStrip) {
    int x = p.x, y = p.y;
    HWND capture = capture_window();
    *inStrip = false;
    if (capture && capture != hit) {
        POINT origin{0, 0};
        if (!ClientToScreen(capture, &origin))
            return false;
        *target = capture;
        *client = {p.rootX - origin.x, p.rootY - origin.y};
        return true;
    }
    Wnd* w = find(hit);
    if (!w)
        return false;
    *target = hit;
    *client = {x, y - client_offset_y(*w)};
    bool buttons = p.held & (kLeftHeld | kMiddleHeld | kRightHeld);
    *inStrip = !capture && (state().events.stripPress || (!buttons && in_strip(*w, x, y)));
    return true;
}

void queue_mouse(HWND hwnd, UINT message, WPARAM keys, POINT pt, DWORD time) {
    if (!takes_input(hwnd))
        return; // a disabled window (an owner under a modal dialog) takes no input
    queue_input({hwnd, message, keys,
                 MAKELPARAM(static_cast<unsigned>(pt.x), static_cast<unsigned>(pt.y)), time,
                 state().events.pointer});
}

void on_button(HWND hit, const PointerInput& e, DWORD time) {
    state().events.pointer = {e.rootX, e.rootY};
    HWND target;
    POINT pt;
    bool inStrip;
    if (!pointer_target(hit, e, &target, &pt, &inStrip))
        return;
    bool press = e.press;
    WPARAM keys = e.held;
    if (e.button == kWheelUp || e.button == kWheelDown) {
        if (press) {
            int delta = e.button == kWheelUp ? WHEEL_DELTA : -WHEEL_DELTA;
            queue_mouse(target, WM_MOUSEWHEEL,
                        MAKEWPARAM(static_cast<unsigned>(keys), static_cast<unsigned>(delta)),
                        {e.rootX, e.rootY}, time);
        }
        return;
    }
    UINT message;
    WPARAM flag;
    switch (e.button) {
    case kLeftButton:
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        flag = MK_LBUTTON;
        break;
    case kMiddleButton:
        message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        flag = MK_MBUTTON;
        break;
    case kRightButton:
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        flag = MK_RBUTTON;
        break;
    default:
        return;
    }
    // Records report what is held before the event; messages report it after.
    keys = press ? (keys | flag) : (keys & ~flag);
    if (inStrip) {
        // Non-client until every button is up again.
        state().events.stripPress = (keys & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) != 0;
        if (e.button == kMiddleButton)
            return;
        UINT nc = message == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                  : message == WM_LBUTTONUP   ? WM_NCLBUTTONUP
                  : message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                              : WM_NCRBUTTONUP;
        queue_mouse(target, nc, HTMENU, {e.rootX, e.rootY}, time);
        return;
    }
    queue_mouse(target, message, keys, pt, time);
}

void on_motion(HWND hit, const PointerInput& e, DWORD time) {
    state().events.pointer = {e.rootX, e.rootY};
    HWND target;
    POINT pt;
    bool inStrip;
    if (!pointer_target(hit, e, &target, &pt, &inStrip))
        return;
    if (inStrip)
        queue_mouse(target, WM_NCMOUSEMOVE, HTMENU, {e.rootX, e.rootY}, time);
    else
        queue_mouse(target, WM_MOUSEMOVE, e.held, pt, time);
}

void on_key(HWND hit, const keys::KeyRecord& key, DWORD time) {
    if (!hit)
        return;
    HWND target = key_target(hit);
    if (takes_input(target))
        translate_key(key, time, target);
}

void on_focus(const InputEvent& e) {
    if (!mapped_top_level(e.window))
        return;
    if (e.kind == InputEvent::kFocusIn)
        on_focus_in(e.window);
    else
        on_focus_out(e.window);
}

void on_close(HWND hwnd) {
    // The close box belongs to top-level windows; any client can send
    // this to a child window, which must not close for it.
    if (mapped_top_level(hwnd) && takes_input(hwnd))
        queue_input({hwnd, WM_CLOSE, 0, 0, now_ms(), state().events.pointer});
}

} // namespace

void handle_input(const InputEvent& e) {
    for (InputHook hook : g_inputHooks)
        if (hook(e))
            return;
    switch (e.kind) {
    case InputEvent::kExpose:
        on_expose(e);
        break;
    case InputEvent::kConfigure:
        on_configure(e);
        break;
    case InputEvent::kMapped:
        on_map(e);
        break;
    case InputEvent::kDestroyed:
        on_destroy(e);
        break;
    case InputEvent::kClose:
        on_close(e.window);
        break;
    case InputEvent::kFocusIn:
    case InputEvent::kFocusOut:
        on_focus(e);
        break;
    case InputEvent::kFramed:
        break; // the ui part's: a dialog placed before its frame was known
    case InputEvent::kButton:
        on_button(e.window, e.pointer, e.time);
        break;
    case InputEvent::kMotion:
        on_motion(e.window, e.pointer, e.time);
        break;
    case InputEvent::kKey:
        on_key(e.window, e.key, e.time);
        break;
    case InputEvent::kPressLost:
        // No release comes: the window that held the press hears of it as
        // of a capture taken away (WM_CAPTURECHANGED).
        ReleaseCapture();
        break;
    }
}

POINT last_pointer() {
    return state().events.pointer;
}

void process_pending_events(bool allInput) {
    if (!open_session())
        return;
    serve_wait_sources(false);
    hand_over_held(allInput);
    session().backend->read_events(allInput);
}

void wait_for_events() {
    if (open_session())
        serve_wait_sources(true);
}

} // namespace plat::core

namespace plat {
void add_input_hook(InputHook hook) {
    core::g_inputHooks.push_back(hook);
}
} // namespace plat
