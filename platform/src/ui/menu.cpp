// SPDX-License-Identifier: MIT
// Menu handles and menu bars: LoadMenu builds a menu from a menu template,
// SetMenu puts it above a top-level window's client area (the core reserves
// the strip), DestroyWindow destroys a window's menu with it.
#include "ui/state.h"

namespace plat::ui {

namespace {

HandleTable<res::Menu, kTagMenu> g_menus;

void detach(HWND frame) {
    state().bars.erase(frame);
    set_menu_bar_height(frame, 0);
}

} // namespace

const res::Menu* menu_data(HMENU menu) {
    return g_menus.get(menu);
}

HMENU menu_of(HWND frame) {
    auto it = state().bars.find(frame);
    return it == state().bars.end() ? nullptr : it->second;
}

void forget_menu_window(HWND hwnd) {
    auto it = state().bars.find(hwnd);
    if (it == state().bars.end())
        return;
    HMENU menu = it->second;
    state().bars.erase(it);
    menu_going(menu);
    g_menus.remove(menu); // a window's menu goes with it
}

void bars_fonts_ready() {
    std::vector<HWND> frames;
    for (const auto& [frame, menu] : state().bars)
        frames.push_back(frame);
    // WM_SIZE from a new height may run any code: look each frame up again.
    for (HWND frame : frames) {
        if (!menu_of(frame))
            continue;
        if (menu_bar_height(frame) != bar_height())
            set_menu_bar_height(frame, bar_height());
        else
            DrawMenuBar(frame);
    }
}

void menu_painted(HWND hwnd) {
    if (fonts_open() || state().bars.empty() || !child_windows(hwnd).empty())
        return;
    session().backend->flush(); // the frame reaches the server before the font work
    fonts_ready();
}

// Creation with a menu handle attaches it; the bar is drawn on WM_NCPAINT.
bool menu_defproc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && !(cs->style & WS_CHILD) && cs->hMenu && menu_data(cs->hMenu))
            SetMenu(hwnd, cs->hMenu);
        return false; // the core's answer stands
    }
    if (msg == WM_NCPAINT && menu_of(hwnd)) {
        paint_bar(hwnd, open_title_of(hwnd));
        *result = 0;
        return true;
    }
    return false;
}

} // namespace plat::ui

using namespace plat;
using namespace plat::ui;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    if (!name || !IS_INTRESOURCE(name)) {
        // Resources here are numbered; a named menu cannot be there.
        SetLastError(name ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::span<const BYTE> bytes;
    auto menu = std::make_unique<res::Menu>();
    if (!res::find_module_resource(
            RT_MENU, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)), &bytes) ||
        !res::parse_menu(bytes, menu.get()))
        return nullptr;
    return g_menus.add<HMENU>(std::move(menu));
}

BOOL DestroyMenu(HMENU menu) {
    if (!menu_data(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    menu_going(menu);
    if (State* s = state_if_open()) // a menu can outlive the display
        for (auto it = s->bars.begin(); it != s->bars.end();) {
            HWND frame = it->first;
            ++it;
            if (menu_of(frame) == menu)
                detach(frame);
        }
    g_menus.remove(menu);
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (top_level_of(hwnd) != hwnd) {
        SetLastError(ERROR_INVALID_PARAMETER); // only top-level windows have menu bars
        return FALSE;
    }
    if (menu && !menu_data(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (HMENU old = menu_of(hwnd); old && old != menu)
        menu_going(old);
    if (!menu) {
        detach(hwnd);
        return TRUE;
    }
    state().bars[hwnd] = menu;
    set_menu_bar_height(hwnd, bar_height());
    DrawMenuBar(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return menu_of(hwnd);
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (menu_of(hwnd) && is_mapped(hwnd))
        paint_bar(hwnd, open_title_of(hwnd));
    return TRUE;
}
