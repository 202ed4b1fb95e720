// SPDX-License-Identifier: MIT
#include "top_level.h"

#include "display.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <libdecor.h>
#include <wayland-client.h>

namespace plat::wl {

struct TopLevel::Listeners {
    // A configure is a sequence: the role's events (the size), then the
    // surface's, which closes it and is acknowledged.
    static void surface_configure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* t = static_cast<TopLevel*>(data);
        if (t->wantsFrame_)
            return; // this role goes: the window is made again, as libdecor's frame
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
    // Comes before the configure it belongs to, which it may void.
    static void decoration(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
        auto* t = static_cast<TopLevel*>(data);
        t->serverDecorated_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
        if (mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE && t->libdecorUntried_)
            t->wantsFrame_ = true;
    }

    // libdecor's frame: one call per configure sequence, with the window's
    // size, of which it tells the content's.
    static void frame_configure(libdecor_frame* frame, libdecor_configuration* configuration,
                                void* data) {
        auto* t = static_cast<TopLevel*>(data);
        int width = 0, height = 0;
        if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height))
            width = height = 0;
        if (width > 0 && height > 0) {
            t->contentWidth_ = width;
            t->contentHeight_ = height;
        }
        t->commit_frame(configuration); // acknowledges it
        t->configured_ = true;
        if (t->handlers_.configure)
            t->handlers_.configure(width, height);
    }
    static void frame_close(libdecor_frame*, void* data) { close(data, nullptr); }
    // The frame's sub-surfaces changed: they show with the surface's next commit.
    static void frame_commit(libdecor_frame*, void* data) {
        wl_surface_commit(static_cast<TopLevel*>(data)->surface_);
    }
    // A press on the frame: the compositor ends our menu's grabbing popup itself.
    static void dismiss_popup(libdecor_frame*, const char*, void*) {}

    static constexpr xdg_surface_listener xdgSurface = {surface_configure};
    static constexpr xdg_toplevel_listener toplevel = {configure, close, bounds, capabilities};
    static constexpr zxdg_toplevel_decoration_v1_listener decorationMode = {decoration};
    static libdecor_frame_interface frame_interface() {
        libdecor_frame_interface i{}; // and the reserved entries null
        i.configure = frame_configure;
        i.close = frame_close;
        i.commit = frame_commit;
        i.dismiss_popup = dismiss_popup;
        return i;
    }
    static inline libdecor_frame_interface frameInterface = frame_interface();
};

TopLevel::TopLevel(Display& display, Handlers handlers)
    : handlers_(std::move(handlers)), libdecorUntried_(!display.client_decorations_tried()) {
    surface_ = wl_compositor_create_surface(display.compositor());
    if (display.client_decorations())
        decorate(display);
    if (frame_) {
        libdecor_frame_map(frame_); // the commit without a buffer
        return;
    }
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

void TopLevel::decorate(Display& display) {
    frame_ = libdecor_decorate(display.client_decorations()->context(), surface_,
                               &Listeners::frameInterface, this);
    // A frame whose role libdecor has not made (it failed since) is of no use.
    if (frame_ && !libdecor_frame_get_xdg_toplevel(frame_)) {
        libdecor_frame_unref(frame_);
        frame_ = nullptr;
    }
}

TopLevel::~TopLevel() {
    // The decoration before its top-level, the role before its surface.
    if (frame_)
        libdecor_frame_unref(frame_);
    if (decoration_)
        zxdg_toplevel_decoration_v1_destroy(decoration_);
    if (toplevel_)
        xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_)
        xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

xdg_surface* TopLevel::xdg() const {
    return frame_ ? libdecor_frame_get_xdg_surface(frame_) : xdgSurface_;
}

xdg_toplevel* TopLevel::role() const {
    return frame_ ? libdecor_frame_get_xdg_toplevel(frame_) : toplevel_;
}

void TopLevel::content_origin(int* x, int* y) const {
    *x = *y = 0;
    if (frame_)
        libdecor_frame_translate_coordinate(frame_, 0, 0, x, y);
}

void TopLevel::commit_frame(libdecor_configuration* configuration) {
    libdecor_state* state = libdecor_state_new(contentWidth_, contentHeight_);
    libdecor_frame_commit(frame_, state, configuration);
    libdecor_state_free(state);
}

void TopLevel::set_title(const std::string& utf8) {
    if (frame_)
        libdecor_frame_set_title(frame_, utf8.c_str()); // the title bar shows it
    else
        xdg_toplevel_set_title(toplevel_, utf8.c_str());
}

void TopLevel::set_app_id(const std::string& id) {
    if (frame_)
        libdecor_frame_set_app_id(frame_, id.c_str());
    else
        xdg_toplevel_set_app_id(toplevel_, id.c_str());
}

void TopLevel::set_fixed_size(int width, int height) {
    if (!frame_) {
        xdg_toplevel_set_min_size(toplevel_, width, height);
        xdg_toplevel_set_max_size(toplevel_, width, height);
        return;
    }
    // libdecor adds its frame to the content's size and tells the
    // compositor with the frame's next commit.
    libdecor_frame_set_min_content_size(frame_, width, height);
    libdecor_frame_set_max_content_size(frame_, width, height);
    if (configured_)
        commit_frame(nullptr);
}

void TopLevel::set_maximized(bool maximized) {
    if (frame_ && maximized)
        libdecor_frame_set_maximized(frame_);
    else if (frame_)
        libdecor_frame_unset_maximized(frame_);
    else if (maximized)
        xdg_toplevel_set_maximized(toplevel_);
    else
        xdg_toplevel_unset_maximized(toplevel_);
}

void TopLevel::set_minimized() {
    if (frame_)
        libdecor_frame_set_minimized(frame_);
    else
        xdg_toplevel_set_minimized(toplevel_);
}

void TopLevel::set_parent(const TopLevel* parent) {
    // libdecor's own call takes no null; the role is the same either way.
    xdg_toplevel_set_parent(role(), parent ? parent->role() : nullptr);
}

void TopLevel::set_content_size(int width, int height) {
    if (!frame_ || (width == contentWidth_ && height == contentHeight_))
        return;
    contentWidth_ = width;
    contentHeight_ = height;
    if (configured_)
        commit_frame(nullptr);
}

} // namespace plat::wl
