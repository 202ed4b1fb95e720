// SPDX-License-Identifier: MIT
// The Wayland backend's side of the seat: which window a surface shows, the
// child window under the pointer, and capture, which Wayland grants only as
// the implicit grab of a press.
#include "wayland_backend.h"

namespace plat::wl {

bool WaylandBackend::resolve(wl_surface* target, Seat::Target* into) {
    POINT offset{};
    // Positions in device pixels: a popup's scale is its frame's.
    if (HWND window = window_at(target, &offset)) {
        *into = {window, 0, offset, top_of(window, nullptr)->scale, {}};
        if (const Surface* s = surface(window); s->view && s->view->gl)
            into->corner = {s->view->gl->corner_x(), s->view->gl->corner_y()};
        return true;
    }
    if (PopupId popup = popup_at(target)) {
        const Surface* frame = surface(menu_popup(popup)->frame);
        *into = {nullptr, popup, {0, 0}, frame ? frame->scale : 1, {}};
        return true;
    }
    return false;
}

HWND WaylandBackend::child_at(HWND parent, POINT at) const {
    for (const auto& [hwnd, s] : surfaces_)
        if (s.parent == parent && s.shown && !s.view && at.x >= s.x && at.y >= s.y &&
            at.x < s.x + s.width && at.y < s.y + s.height)
            return hwnd;
    return nullptr;
}

void WaylandBackend::aim_at_child(InputEvent& record) const {
    if (record.kind != InputEvent::kButton && record.kind != InputEvent::kMotion)
        return;
    while (record.window) {
        POINT at{record.pointer.x, record.pointer.y};
        HWND child = child_at(record.window, at);
        auto it = child ? surfaces_.find(child) : surfaces_.end();
        if (it == surfaces_.end())
            return;
        record.window = child;
        record.pointer.x -= it->second.x;
        record.pointer.y -= it->second.y;
    }
}

// A client cannot take the pointer: while a button it pressed is down the
// compositor sends it the pointer's events anyway, and otherwise it is as
// if another client held the pointer (X's AlreadyGrabbed).
DWORD WaylandBackend::grab_pointer(HWND window) {
    if (!surface(window))
        return ERROR_INVALID_WINDOW_HANDLE;
    return seat_->pressed_on_ours() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The implicit grab ends with the button's release.
void WaylandBackend::release_pointer() {}

} // namespace plat::wl
