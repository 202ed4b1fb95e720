// SPDX-License-Identifier: MIT
// A top-level window on Wayland: a surface in the xdg-shell role of a
// top-level, with what the window manager is told of it (title, app_id, a
// fixed size, the window it belongs to, maximised or minimised) and what it
// asks of the window (a size, to close). Decorations are the compositor's
// where it offers them, else libdecor's (the display's client_decorations()):
// a title bar and borders in sub-surfaces around the surface, which stays the
// content alone. A compositor that offers them may still answer that the
// client draws them: that top-level is then made again as libdecor's frame
// (wants_frame()).
// The surface is mapped by its first commit with a buffer, after the first
// configure (configured()).
#pragma once

#include <functional>
#include <string>

struct libdecor_configuration;
struct libdecor_frame;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace plat::wl {

class Display;

class TopLevel {
public:
    struct Handlers {
        // The size the compositor asks for the content, in surface units
        // (libdecor's frame taken off); 0 x 0: ours to choose. Called after
        // each configure is acknowledged, so the next commit answers it.
        std::function<void(int width, int height)> configure;
        std::function<void()> close; // the close box, or the compositor's kill
    };

    // Made with its role and committed without a buffer, which asks the
    // compositor for the first configure.
    TopLevel(Display& display, Handlers handlers);
    ~TopLevel();
    TopLevel(const TopLevel&) = delete;
    TopLevel& operator=(const TopLevel&) = delete;

    wl_surface* surface() const { return surface_; }
    xdg_surface* xdg() const; // what popups are opened on
    bool configured() const { return configured_; }
    // Whether the compositor draws the frame (it said so in the decoration's configure).
    bool server_decorated() const { return serverDecorated_; }
    // The compositor answered that the client draws the frame, and libdecor
    // was not tried yet: this top-level acknowledges no more configures and
    // waits to be replaced by one made after Display::open_client_decorations.
    bool wants_frame() const { return wantsFrame_; }
    // libdecor's frame when libdecor draws the decorations, else null. Its
    // buttons act through libdecor's calls on it (close, maximise), which
    // the tests make too: weston has no input to press them with.
    libdecor_frame* decoration_frame() const { return frame_; }
    // The surface's origin in the window's geometry, which popups are placed
    // in: libdecor's borders to its left and above; 0, 0 without them.
    void content_origin(int* x, int* y) const;

    void set_title(const std::string& utf8);
    void set_app_id(const std::string& id);
    // Neither smaller nor larger (a dialog's size); 0 x 0: any size.
    void set_fixed_size(int width, int height);
    // What the window asks to be; the compositor decides, and says so by the
    // size of its next configure.
    void set_maximized(bool maximized);
    void set_minimized();
    // The window this one belongs to (a dialog's owner); null: none. The
    // parent must outlive the link or clear it first.
    void set_parent(const TopLevel* parent);
    // The size of the content the next commits show: libdecor draws its
    // frame around it (no-op without libdecor). A configure answered with
    // 0 x 0 keeps it.
    void set_content_size(int width, int height);

private:
    struct Listeners;
    void decorate(Display& display);
    void commit_frame(libdecor_configuration* configuration);
    xdg_toplevel* role() const;

    Handlers handlers_;
    wl_surface* surface_ = nullptr;
    // Either our own role objects, or libdecor's frame, which holds them.
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    int pendingWidth_ = 0, pendingHeight_ = 0; // of the configure under way
    int contentWidth_ = 0, contentHeight_ = 0; // libdecor's frame is drawn around this
    bool configured_ = false, serverDecorated_ = false;
    const bool libdecorUntried_; // when it was made
    bool wantsFrame_ = false;
};

} // namespace plat::wl
