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
        const HWND owner = menu_popup(popup)->frame;
        const Surface* frame = surface(owner);
        *into = {nullptr, popup, {0, 0}, frame ? frame->scale : 1, {}, owner};
        return true;
    }
    return false;
}

const std::pair<const HWND, WaylandBackend::Surface>* WaylandBackend::child_at(HWND parent,
                                                                               POINT at) const {
    for (const auto& entry : surfaces_)
        if (const Surface& s = entry.second; s.parent == parent && s.shown && !s.view &&
                                             at.x >= s.x && at.y >= s.y && at.x < s.x + s.width &&
                                             at.y < s.y + s.height)
            return &entry;
    return nullptr;
}

void WaylandBackend::aim_at_child(InputEvent& record) const {
    // A popup's record has no window: its items are the menu's to find.
    if (!record.window ||
        (record.kind != InputEvent::kButton && record.kind != InputEvent::kMotion))
        return;
    while (const auto* child = child_at(record.window, {record.pointer.x, record.pointer.y})) {
        record.window = child->first;
        record.pointer.x -= child->second.x;
        record.pointer.y -= child->second.y;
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
