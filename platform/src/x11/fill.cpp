// SPDX-License-Identifier: MIT
// Solid fills and backgrounds in our windows' X windows, in each window's
// own visual and colormap (a window re-made for a GL format may have another).
#include "internal.h"
#include "x11/connection.h"

namespace plat::x11 {

void Connection::fill(HWND window, const RECT& r, COLORREF color) {
    ::Window win = xwindow(window);
    Visual* visual;
    Colormap colormap;
    int depth;
    if (!win || !xwindow_format(win, &visual, &colormap, &depth) || r.right <= r.left ||
        r.bottom <= r.top)
        return;
    GC& gc = fillGCs[window];
    if (!gc)
        gc = XCreateGC(display, win, 0, nullptr);
    XSetForeground(display, gc, pixel_for_colorref(visual, colormap, color));
    XFillRectangle(display, win, gc, static_cast<int>(r.left), static_cast<int>(r.top),
                   static_cast<unsigned>(r.right - r.left),
                   static_cast<unsigned>(r.bottom - r.top));
}

void Connection::set_background(HWND window, COLORREF color) {
    ::Window win = xwindow(window);
    Visual* visual;
    Colormap colormap;
    int depth;
    if (!win || !xwindow_format(win, &visual, &colormap, &depth))
        return;
    XSetWindowBackground(display, win, pixel_for_colorref(visual, colormap, color));
}

void Connection::forget_drawing(HWND window) {
    auto it = fillGCs.find(window);
    if (it == fillGCs.end())
        return;
    XFreeGC(display, it->second);
    fillGCs.erase(it);
}

} // namespace plat::x11
