// SPDX-License-Identifier: MIT
// Keyboard focus, the active top-level window, mouse capture, and enabling.
//
// Focus is ours to keep: the window system only knows which top-level window
// has the keyboard; which window inside it gets the keys is recorded here.
// Capture is the backend's pointer grab on the capturing window.
#include "core.h"
#include "core/state.h"

namespace plat::core {

namespace {

State::Focus& focus_state() {
    return state().focus;
}

void request_system_focus(HWND topLevel) {
    Wnd* w = find(topLevel);
    if (!w || !w->mapped)
        return; // done when the window is mapped (on_top_level_mapped)
    session().backend->give_focus(topLevel);
}

void set_active(HWND topLevel) {
    State::Focus& f = focus_state();
    if (f.active == topLevel)
        return;
    HWND old = f.active;
    f.active = topLevel;
    if (old && find(old))
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(topLevel));
    if (topLevel && find(topLevel) && f.active == topLevel)
        SendMessage(topLevel, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

bool focus_inside(HWND topLevel) {
    State::Focus& f = focus_state();
    return f.focus && top_level_of(f.focus) == topLevel;
}

} // namespace

HWND capture_window() {
    if (!open_session())
        return nullptr;
    State::Focus& f = focus_state();
    if (f.capture && !find(f.capture))
        f.capture = nullptr;
    return f.capture;
}

void forget_focus_and_capture(HWND dying) {
    State::Focus& f = focus_state();
    if (f.focus && (f.focus == dying || IsChild(dying, f.focus)))
        f.focus = nullptr;
    if (f.capture && (f.capture == dying || IsChild(dying, f.capture))) {
        f.capture = nullptr;
        session().backend->release_pointer();
    }
    if (f.active == dying)
        f.active = nullptr;
}

void on_top_level_shown(HWND topLevel) {
    set_active(topLevel);
    if (!focus_inside(topLevel))
        SetFocus(topLevel);
    request_system_focus(topLevel);
}

void on_top_level_mapped(HWND topLevel) {
    if (focus_state().active == topLevel)
        request_system_focus(topLevel);
}

// The last shown enabled top-level window that hwnd owns (its modal dialog), or null.
HWND enabled_owned(HWND hwnd) {
    HWND found = nullptr;
    for (HWND h : all_windows())
        if (Wnd* w = find(h); w && w->owner == hwnd && w->mapped && takes_input(h))
            found = h;
    return found;
}

void on_focus_in(HWND topLevel) {
    // A window manager may give the keys to a main window disabled under a
    // modal dialog (a click on it); they belong to the dialog.
    if (!takes_input(topLevel)) {
        if (HWND dialog = enabled_owned(topLevel)) {
            request_system_focus(dialog);
            return;
        }
    }
    set_active(topLevel);
}

void on_focus_out(HWND topLevel) {
    State::Focus& f = focus_state();
    if (f.active != topLevel)
        return; // focus already moved on to another of our windows
    if (focus_inside(topLevel)) {
        HWND old = f.focus;
        f.focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    set_active(nullptr);
}

void focus_on_activate(HWND topLevel) {
    if (!focus_state().activating && !focus_inside(topLevel))
        SetFocus(topLevel);
}

HWND key_target(HWND eventWindow) {
    State::Focus& f = focus_state();
    HWND top = top_level_of(eventWindow);
    if (f.focus && top_level_of(f.focus) == top)
        return f.focus;
    return eventWindow;
}

} // namespace plat::core

using namespace plat;
using namespace plat::core;

HWND SetFocus(HWND hwnd) {
    if (!open_session())
        return nullptr;
    State::Focus& f = focus_state();
    HWND old = f.focus && find(f.focus) ? f.focus : nullptr;
    if (!hwnd) {
        f.focus = nullptr;
        if (old)
            SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    if (!checked(hwnd))
        return nullptr;
    if (!takes_input(hwnd))
        return nullptr;
    if (hwnd == old)
        return old;
    HWND top = top_level_of(hwnd);
    if (top != f.active) {
        f.activating = true;
        set_active(top);
        f.activating = false;
        request_system_focus(top);
        if (!find(hwnd))
            return nullptr;
    }
    old = f.focus && find(f.focus) ? f.focus : nullptr;
    f.focus = hwnd;
    if (old && old != hwnd)
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (f.focus == hwnd && find(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    if (!open_session())
        return nullptr;
    State::Focus& f = focus_state();
    return f.focus && find(f.focus) ? f.focus : nullptr;
}

HWND GetActiveWindow() {
    if (!open_session())
        return nullptr;
    State::Focus& f = focus_state();
    return f.active && find(f.active) ? f.active : nullptr;
}

HWND SetCapture(HWND hwnd) {
    Wnd* w = checked(hwnd);
    if (!w)
        return nullptr;
    HWND old = capture_window();
    // The capture is recorded only once the grab is granted: a window that is
    // not viewable, or a pointer another client holds, keeps things as they were.
    if (DWORD error = session().backend->grab_pointer(hwnd)) {
        SetLastError(error);
        return nullptr;
    }
    focus_state().capture = hwnd;
    if (old && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = capture_window();
    if (!old)
        return TRUE;
    focus_state().capture = nullptr;
    session().backend->release_pointer();
    session().backend->flush();
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return capture_window();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    State::Focus& f = focus_state();
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
    if (enable == !wasDisabled)
        return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the keys nor the mouse.
        if (f.focus && (f.focus == hwnd || IsChild(hwnd, f.focus)))
            SetFocus(nullptr);
        if (f.capture && (f.capture == hwnd || IsChild(hwnd, f.capture)))
            ReleaseCapture();
    }
    if (find(hwnd))
        SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Wnd* w = checked(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
