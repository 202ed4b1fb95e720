// SPDX-License-Identifier: MIT
#include "popup.h"

#include "canvas.h"
#include "display.h"
#include "shm_presenter.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>

namespace plat::wl {

struct Popup::Listeners {
    // The role's configure (where it went), then the surface's, which closes
    // the sequence: only then may a buffer be attached.
    static void configure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
        auto* p = static_cast<Popup*>(data);
        const int n = p->scale_;
        p->pending_ = {x * n, y * n, (x + width) * n, (y + height) * n};
    }
    static void surface_configure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* p = static_cast<Popup*>(data);
        xdg_surface_ack_configure(surface, serial);
        p->placed_ = p->pending_;
        const bool first = !p->configured_;
        p->configured_ = true;
        if (first)
            p->present({});
    }
    static void popup_done(void* data, xdg_popup*) {
        auto* p = static_cast<Popup*>(data);
        p->dismissed_ = true;
        if (p->dismissedHandler_)
            p->dismissedHandler_(); // may destroy p
    }
    static void repositioned(void*, xdg_popup*, uint32_t) {}

    static constexpr xdg_surface_listener xdgSurface = {surface_configure};
    static constexpr xdg_popup_listener popup = {configure, popup_done, repositioned};
};

namespace {

// The anchor is the column from the parent's top down to `at` (the menu
// strip above a title), so a flip puts the popup above the strip rather
// than over it. A positioner needs a rectangle of some size: at the top
// edge itself it is the pixel below. All in surface units.
xdg_positioner* positioner(xdg_wm_base* base, POINT at, SIZE size) {
    xdg_positioner* p = xdg_wm_base_create_positioner(base);
    xdg_positioner_set_size(p, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
    if (at.y > 0) {
        xdg_positioner_set_anchor_rect(p, at.x, 0, 1, at.y);
        xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
    } else {
        xdg_positioner_set_anchor_rect(p, at.x, at.y, 1, 1);
        xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    }
    xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(p, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                    XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                    XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    return p;
}

} // namespace

Popup::Popup(Display& display, xdg_surface* parent, POINT at, SIZE size, COLORREF background,
             Grab grab, std::function<void()> dismissed, int scale)
    : dismissedHandler_(std::move(dismissed)), scale_(std::max(1, scale)) {
    // Rounded up: the menu's last row and column are never cut off, and a
    // popup below a strip of an odd height leaves the strip's edge showing.
    const int n = scale_;
    auto units = [n](LONG pixels) { return std::max<int>(1, (pixels + n - 1) / n); };
    const SIZE surfaceSize{units(size.cx), units(size.cy)};
    canvas_ = std::make_unique<canvas::Canvas>(surfaceSize.cx * n, surfaceSize.cy * n);
    canvas_->fill({0, 0, canvas_->width(), canvas_->height()}, background);
    surface_ = wl_compositor_create_surface(display.compositor());
    presenter_ = std::make_unique<ShmPresenter>(display, surface_);
    presenter_->set_scale(n);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(display.wm_base(), surface_);
    xdg_surface_add_listener(xdgSurface_, &Listeners::xdgSurface, this);
    xdg_positioner* rules =
        positioner(display.wm_base(), {at.x / n, (at.y + n - 1) / n}, surfaceSize);
    popup_ = xdg_surface_get_popup(xdgSurface_, parent, rules);
    xdg_positioner_destroy(rules); // the compositor copied the rules
    xdg_popup_add_listener(popup_, &Listeners::popup, this);
    // Only before the first commit: a mapped popup may not grab.
    if (grab.seat)
        xdg_popup_grab(popup_, grab.seat, grab.serial);
    wl_surface_commit(surface_);
}

Popup::~Popup() {
    // The role, then its xdg_surface, then the surface; the buffers after.
    xdg_popup_destroy(popup_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

bool Popup::present(const std::vector<RECT>& damage) {
    // A dismissed popup's surface has lost its role: a buffer would be an error.
    return !configured_ || dismissed_ || presenter_->present(*canvas_, damage);
}

bool Popup::owed() const {
    return presenter_->owed();
}

} // namespace plat::wl
