// SPDX-License-Identifier: MIT
// Menus on Wayland: each popup an xdg_popup on the frame's top-level, with
// the compositor's explicit grab standing for the X11 backend's pointer
// grab. The compositor ends a grabbing popup on a press outside our
// surfaces and tells us only that (popup_done): the menu hears it as the
// press outside it would have seen on X11, which closes it.
#include "wayland_backend.h"

#include "canvas.h"

namespace plat::wl {

std::uint32_t WaylandBackend::last_input_serial() const {
    return seat_ ? seat_->press_serial() : 0;
}

PopupId WaylandBackend::popup_at(wl_surface* target) const {
    for (const auto& [id, p] : popups_)
        if (p.popup->surface() == target)
            return id;
    return 0;
}

WaylandBackend::MenuPopup* WaylandBackend::menu_popup(PopupId id) {
    auto it = popups_.find(id);
    return it == popups_.end() ? nullptr : &it->second;
}

bool WaylandBackend::grab_pointer_for_menu(HWND frame) {
    // The grab itself comes with each popup (xdg-shell grabs only for one)
    // and ends with it: the compositor gives the pointer to our surfaces
    // only and ends the popup on a press elsewhere.
    Surface* s = surface(frame);
    return s && s->top && s->presented;
}

void WaylandBackend::release_menu_grab() {}

PopupId WaylandBackend::open_popup(HWND frame, POINT at, SIZE size, COLORREF background,
                                   RECT* placed) {
    Surface* s = surface(frame);
    if (!s || !s->top || !s->presented)
        return 0;
    // The popup is placed in the window's geometry, which client-side
    // decorations widen beyond the surface (in surface units).
    int x = 0, y = 0;
    s->top->content_origin(&x, &y);
    const POINT origin{x * s->scale, y * s->scale};
    const POINT from{at.x + origin.x, at.y + origin.y};
    // A grab asked with a key the compositor has seen released already (a
    // quick tap) is refused at once: mutter dismisses the popup before
    // placing it. The menu shows then without a grab, as the keyboard's:
    // keys still reach it, and the frame losing the focus closes it.
    PopupId id = open_menu_popup(frame, *s, from, size, background,
                                 Popup::Grab{display_->seat(), last_input_serial()});
    if (!id)
        id = open_menu_popup(frame, *s, from, size, background, Popup::Grab{});
    if (!id)
        return 0;
    *placed = moved(menu_popup(id)->popup->placed(), {-origin.x, -origin.y});
    return id;
}

PopupId WaylandBackend::open_menu_popup(HWND frame, Surface& s, POINT at, SIZE size,
                                        COLORREF background, Popup::Grab grab) {
    const PopupId id = ++lastPopup_;
    MenuPopup& entry = popups_[id];
    entry.frame = frame;
    entry.popup = std::make_unique<Popup>(
        *display_, s.top->xdg(), at, size, background, grab, [this, id] { popup_dismissed(id); },
        s.scale);
    // The menu lays itself out by where the popup went: wait for the
    // compositor to say. The read may run other listeners; their records
    // wait for the next read (hand_on), as the menu is still opening.
    opening_ = id;
    const Popup& p = *entry.popup;
    while (!p.configured() && !p.dismissed() && display_->roundtrip()) {
    }
    opening_ = 0;
    if (!p.configured() || p.dismissed()) {
        popups_.erase(id); // refused
        return 0;
    }
    return id;
}

void WaylandBackend::close_popup(PopupId id) {
    popups_.erase(id);
}

void WaylandBackend::popup_dismissed(PopupId id) {
    MenuPopup* p = menu_popup(id);
    if (!p || id == opening_ || !surface(p->frame))
        return; // open_popup sees it and gives up; a frame gone took its menu
    // A press outside every surface of ours, as the frame's record.
    InputEvent r;
    r.kind = InputEvent::kButton;
    r.window = p->frame;
    r.pointer.press = true;
    r.pointer.button = kLeftButton;
    r.pointer.x = r.pointer.y = -1;
    hand_on(r);
}

bool WaylandBackend::popups_unexposed() const {
    for (const auto& [id, p] : popups_)
        if (!p.exposed)
            return true;
    return false;
}

void WaylandBackend::expose_popups() {
    // The menu may close popups as it draws: ids first, each looked up again.
    std::vector<PopupId> due;
    for (const auto& [id, p] : popups_)
        if (!p.exposed)
            due.push_back(id);
    for (PopupId id : due) {
        MenuPopup* p = menu_popup(id);
        if (!p)
            continue;
        p->exposed = true;
        const canvas::Canvas& c = p->popup->canvas();
        InputEvent r;
        r.kind = InputEvent::kExpose;
        r.popup = id;
        r.area = {0, 0, c.width(), c.height()};
        hand_on(r);
    }
}

void WaylandBackend::present_popups() {
    for (auto& [id, p] : popups_) {
        if ((p.damage.empty() && !p.popup->owed()) || !p.popup->configured())
            continue;
        p.popup->present(p.damage);
        p.damage.clear();
    }
}

} // namespace plat::wl
