// SPDX-License-Identifier: MIT
#include "top_level.h"

#include "display.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

namespace plat::wl {

struct TopLevel::Listeners {
    // A configure is a sequence: the role's events (the size), then the
    // surface's, which closes it and is acknowledged.
    static void surface_configure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* t = static_cast<TopLevel*>(data);
        xdg_surface_ack_configure(surface, serial);
        t->configured_ = true;
        if (t->handlers_.configure)
            t->handlers_.configure(t->pendingWidth_, t->pendingHeight_);
    }
    static void configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto* t = static_cast<TopLevel*>(data);
        t->pendingWidth_ = width;
        t->pendingHeight_ = height;
    }
    static void close(void* data, xdg_toplevel*) {
        auto* t = static_cast<TopLevel*>(data);
        if (t->handlers_.close)
            t->handlers_.close();
    }
    static void bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
    static void capabilities(void*, xdg_toplevel*, wl_array*) {}
    static void decoration(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
        static_cast<TopLevel*>(data)->serverDecorated_ =
            mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    }

    static constexpr xdg_surface_listener xdgSurface = {surface_configure};
    static constexpr xdg_toplevel_listener toplevel = {configure, close, bounds, capabilities};
    static constexpr zxdg_toplevel_decoration_v1_listener decorationMode = {decoration};
};

TopLevel::TopLevel(Display& display, Handlers handlers) : handlers_(std::move(handlers)) {
    surface_ = wl_compositor_create_surface(display.compositor());
    xdgSurface_ = xdg_wm_base_get_xdg_surface(display.wm_base(), surface_);
    xdg_surface_add_listener(xdgSurface_, &Listeners::xdgSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &Listeners::toplevel, this);
    if (display.decorations()) {
        decoration_ =
            zxdg_decoration_manager_v1_get_toplevel_decoration(display.decorations(), toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &Listeners::decorationMode, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(surface_);
}

TopLevel::~TopLevel() {
    // The decoration before its top-level, the role before its surface.
    if (decoration_)
        zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

void TopLevel::set_title(const std::string& utf8) {
    xdg_toplevel_set_title(toplevel_, utf8.c_str());
}

void TopLevel::set_app_id(const std::string& id) {
    xdg_toplevel_set_app_id(toplevel_, id.c_str());
}

void TopLevel::set_fixed_size(int width, int height) {
    xdg_toplevel_set_min_size(toplevel_, width, height);
    xdg_toplevel_set_max_size(toplevel_, width, height);
}

void TopLevel::set_maximized(bool maximized) {
    if (maximized)
        xdg_toplevel_set_maximized(toplevel_);
    else
        xdg_toplevel_unset_maximized(toplevel_);
}

void TopLevel::set_minimized() {
    xdg_toplevel_set_minimized(toplevel_);
}

void TopLevel::set_parent(const TopLevel* parent) {
    xdg_toplevel_set_parent(toplevel_, parent ? parent->toplevel_ : nullptr);
}

} // namespace plat::wl
