// SPDX-License-Identifier: MIT
// Where the ui part plugs into the core: registered once, at start-up, so the
// hooks are in place before any window exists (a frame's WM_SETICON may come
// before any other call into this part). platform/CMakeLists.txt keeps this
// file in every program through the symbol below.
#include "ui/ui.h"

namespace plat::ui {

namespace {

void on_destroy(HWND hwnd) {
    forget_menu_window(hwnd);
    forget_dialog(hwnd);
    forget_control(hwnd);
    forget_window_icons(hwnd);
}

bool on_defproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return menu_defproc(hwnd, msg, wParam, lParam, result) ||
           icon_defproc(hwnd, msg, wParam, lParam, result);
}

bool on_input(const InputEvent& e) {
    return menu_input(e) || dialog_input(e);
}

bool register_hooks() {
    add_destroy_hook(&on_destroy);
    add_defproc_hook(&on_defproc);
    add_input_hook(&on_input);
    add_painted_hook(&menu_painted);
    return true;
}

} // namespace

} // namespace plat::ui

extern "C" {
extern const bool vantric_ui_hooks;
const bool vantric_ui_hooks = plat::ui::register_hooks();
}
