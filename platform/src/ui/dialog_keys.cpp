// SPDX-License-Identifier: MIT
// The keys a running dialog takes before its controls see them:
//
//   Tab / Shift+Tab  focus to the next / previous visible, enabled WS_TABSTOP
//                    control, in creation order, round the end
//   Enter            the focused push button, else the default push button, else IDOK
//   Escape           IDCANCEL
//
// Shift is followed through the key messages themselves (the layer has no
// key-state query), so Shift+Tab works however the keys arrive.
#include "ui/ui.h"

#include <algorithm>

namespace plat::ui {

namespace {

void move_focus(DialogState& s, bool forward) {
    std::vector<HWND> stops;
    for (HWND c : child_windows(s.self))
        if (IsWindowVisible(c) && IsWindowEnabled(c) &&
            (GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP))
            stops.push_back(c);
    if (stops.empty())
        return;
    HWND focus = GetFocus();
    auto at = std::find(stops.begin(), stops.end(), focus);
    size_t n = stops.size();
    size_t next = at == stops.end() ? (forward ? 0 : n - 1)
                  : forward         ? (static_cast<size_t>(at - stops.begin()) + 1) % n
                                    : (static_cast<size_t>(at - stops.begin()) + n - 1) % n;
    SetFocus(stops[next]);
}

int enter_target(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && is_push_button(focus))
        return static_cast<WORD>(GetWindowLongPtr(focus, GWLP_ID));
    for (HWND c : child_windows(dialog))
        if (is_default_button(c))
            return static_cast<WORD>(GetWindowLongPtr(c, GWLP_ID));
    return IDOK;
}

} // namespace

bool dialog_key(DialogState& s, const MSG& msg) {
    if (msg.message == WM_KEYUP && msg.wParam == VK_SHIFT)
        s.shiftDown = false;
    if (msg.message != WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_SHIFT:
        s.shiftDown = true;
        return false;
    case VK_TAB:
        move_focus(s, !s.shiftDown);
        return true;
    case VK_RETURN:
        press_button(s.self, enter_target(s.self));
        return true;
    case VK_ESCAPE:
        press_button(s.self, IDCANCEL);
        return true;
    default:
        return false;
    }
}

} // namespace plat::ui
