// SPDX-License-Identifier: MIT
// WM_SETICON on a top-level window: the images of its big and small icons go
// to the window manager (the backend's set_icon), the big icon's images
// first, then those of the small one in sizes not yet there. The answer is
// the icon handle given before for that kind.
#include "ui/state.h"

#include <algorithm>
#include <vector>

namespace plat::ui {

namespace {

void publish(HWND hwnd, const WindowIcons& icons) {
    std::vector<IconPicture> pictures;
    for (int kind : {ICON_BIG, ICON_SMALL})
        for (const res::IconImage& image : icons.images[kind]) {
            auto same = [&](const IconPicture& p) {
                return p.width == image.width && p.height == image.height;
            };
            if (std::none_of(pictures.begin(), pictures.end(), same))
                pictures.push_back({image.width, image.height, image.argb});
        }
    session().backend->set_icon(hwnd, pictures);
}

} // namespace

bool icon_defproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != WM_SETICON || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        return false;
    if (wParam != ICON_BIG && wParam != ICON_SMALL) {
        *result = 0;
        return true;
    }
    auto icon = reinterpret_cast<HICON>(lParam);
    const res::IconGroup* group = icon ? res::icon_from_handle(icon) : nullptr;
    *result = 0;
    if (icon && !group)
        return true; // a bad handle changes nothing
    WindowIcons& icons = state().icons[hwnd];
    *result = reinterpret_cast<LRESULT>(icons.handle[wParam]);
    icons.handle[wParam] = icon;
    icons.images[wParam] = group ? group->images : std::vector<res::IconImage>{};
    publish(hwnd, icons);
    return true;
}

void forget_window_icons(HWND hwnd) {
    state().icons.erase(hwnd);
}

} // namespace plat::ui
