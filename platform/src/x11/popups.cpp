// SPDX-License-Identifier: MIT
// Menu popups as override-redirect X windows, made when a popup opens and
// destroyed when it closes, and the menu's pointer grab on its frame. Owner
// events stay on under the grab, so our own windows (the popup among them)
// still report where the pointer is; elsewhere it comes to the frame.
#include "x11/connection.h"

#include "internal.h"

#include <algorithm>

namespace plat::x11 {

namespace {

POINT origin_on_screen(Display* d, ::Window win) {
    ::Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(d, win, RootWindow(d, DefaultScreen(d)), 0, 0, &x, &y, &child);
    return {x, y};
}

} // namespace

bool Connection::grab_pointer_for_menu(HWND frame) {
    release_menu_grab();
    menuFrame = xwindow(frame);
    menuFrameOrigin = origin_on_screen(display, menuFrame);
    pointerGrabbed =
        XGrabPointer(display, menuFrame, True,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    return pointerGrabbed;
}

void Connection::release_menu_grab() {
    if (pointerGrabbed)
        XUngrabPointer(display, CurrentTime);
    pointerGrabbed = false;
    menuFrame = 0;
}

bool Connection::grab_point(int rootX, int rootY, ::Window* win, POINT* pt) const {
    if (!menuFrame)
        return false;
    *win = menuFrame;
    *pt = {rootX - menuFrameOrigin.x, rootY - menuFrameOrigin.y};
    return true;
}

PopupId Connection::open_popup(HWND frame, POINT at, SIZE size, COLORREF background, RECT* placed) {
    int s = DefaultScreen(display);
    POINT origin = origin_on_screen(display, xwindow(frame));
    // Kept on the screen, as a window manager would keep a window.
    int x = std::max(0, std::min(origin.x + at.x, DisplayWidth(display, s) - size.cx));
    int y = std::max(0, std::min(origin.y + at.y, DisplayHeight(display, s) - size.cy));
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel =
        pixel_for_colorref(DefaultVisual(display, s), DefaultColormap(display, s), background);
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    XErrorTrap trap;
    ::Window win =
        XCreateWindow(display, RootWindow(display, s), x, y, static_cast<unsigned>(size.cx),
                      static_cast<unsigned>(size.cy), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
    if (trap.finish())
        return 0;
    PopupId id = ++lastPopup;
    popups[id] = win;
    *placed = {x - origin.x, y - origin.y, x - origin.x + size.cx, y - origin.y + size.cy};
    XMapRaised(display, win);
    return id;
}

void Connection::close_popup(PopupId popup) {
    auto it = popups.find(popup);
    if (it == popups.end())
        return;
    XDestroyWindow(display, it->second);
    XFlush(display);
    popups.erase(it);
}

PopupId Connection::popup_of(::Window win) const {
    for (const auto& [id, popupWin] : popups)
        if (popupWin == win)
            return id;
    return 0;
}

::Window Connection::popup_window(PopupId popup) const {
    auto it = popups.find(popup);
    return it == popups.end() ? 0 : it->second;
}

::Window popup_xwindow(PopupId popup) {
    return display() ? connection().popup_window(popup) : 0;
}

} // namespace plat::x11
