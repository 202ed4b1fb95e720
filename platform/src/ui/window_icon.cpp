// SPDX-License-Identifier: MIT
// WM_SETICON on a top-level window: the images of its big and small icons go
// to _NET_WM_ICON, an array of C long (64 bits on amd64) holding width,
// height and then 32-bit ARGB pixels, for each image; the big icon's images
// first, then those of the small one in sizes not yet there. The answer is
// the icon handle given before for that kind.
#include "ui/state.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace plat::ui {

namespace {

void publish(HWND hwnd, const WindowIcons& icons) {
    std::vector<long> data;
    std::vector<std::pair<int, int>> sizes;
    for (int kind : {ICON_BIG, ICON_SMALL})
        for (const res::IconImage& image : icons.images[kind]) {
            std::pair size{image.width, image.height};
            if (std::find(sizes.begin(), sizes.end(), size) != sizes.end())
                continue;
            sizes.push_back(size);
            data.push_back(image.width);
            data.push_back(image.height);
            for (std::uint32_t argb : image.argb)
                data.push_back(static_cast<long>(argb));
        }
    Display* d = display();
    Atom property = x11::atoms()._NET_WM_ICON;
    if (data.empty())
        XDeleteProperty(d, xwindow(hwnd), property);
    else
        XChangeProperty(d, xwindow(hwnd), property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
    XFlush(d);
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
