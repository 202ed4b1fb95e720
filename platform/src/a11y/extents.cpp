// SPDX-License-Identifier: MIT
// Where an object is, on the screen and in its top-level window's surface
// (the menu strip included). The backend puts surface points on the screen;
// on Wayland its screen is each window's own corner, so both are the same.
#include "a11y/state.h"
#include "ui/state.h"

namespace plat::a11y {

namespace {

using Kind = Node::Kind;

// A rectangle in the top-level window's surface onto the screen.
bool surface_to_screen(HWND top, const RECT& r, RECT* out) {
    POINT a{r.left, r.top};
    if (!session().backend->to_screen(top, &a))
        return false;
    *out = {a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
    return true;
}

// A window's whole surface, in its top-level window's surface.
bool window_in_top(HWND w, RECT* out) {
    RECT r{};
    if (!GetClientRect(w, &r))
        return false;
    HWND top = top_level_of(w);
    int strip = menu_bar_height(top);
    POINT at{0, 0}, origin{0, 0};
    if (!ClientToScreen(w, &at) || !ClientToScreen(top, &origin))
        return false;
    int x = at.x - origin.x, y = at.y - origin.y + strip;
    if (w == top)
        *out = {0, 0, r.right, r.bottom + strip};
    else
        *out = {x, y, x + r.right, y + r.bottom};
    return true;
}

bool in_top(const Node& n, RECT* out) {
    switch (n.kind) {
    case Kind::kWindow:
        return IsWindowVisible(n.window) && window_in_top(n.window, out);
    case Kind::kMenuBar: {
        RECT client{};
        if (!IsWindowVisible(n.window) || !GetClientRect(n.window, &client))
            return false;
        *out = {0, 0, client.right, menu_bar_height(n.window)};
        return true;
    }
    case Kind::kMenu: {
        auto titles = ui::bar_titles(n.window);
        if (!IsWindowVisible(n.window) || n.menu < 0 || n.menu >= static_cast<int>(titles.size()))
            return false;
        *out = titles[static_cast<size_t>(n.menu)].rect;
        return true;
    }
    case Kind::kItem: {
        const ui::MenuTrack& t = ui::state().track;
        if (t.frame != n.window || t.title != n.menu || !t.popup.id || !t.popup.menu ||
            n.item >= static_cast<int>(t.popup.menu->children.size()))
            return false;
        RECT r = ui::popup_item_rect(t.popup, n.item);
        *out = {t.popup.rect.left + r.left, t.popup.rect.top + r.top, t.popup.rect.left + r.right,
                t.popup.rect.top + r.bottom};
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool extents(const Node& n, RECT* onScreen, RECT* inWindow) {
    if (!exists(n) || !in_top(n, inWindow))
        return false;
    return surface_to_screen(top_level_of(n.window), *inWindow, onScreen);
}

} // namespace plat::a11y
