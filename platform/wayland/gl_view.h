// SPDX-License-Identifier: MIT
// An OpenGL view on Wayland: a surface of its own placed in a top-level's
// surface as a sub-surface (below the menu strip), drawn by EGL through a
// wl_egl_window of the view's size. Desynchronised, so a swap shows the
// frame without a commit of the parent, as a GLX swap shows a child
// window's; a new place takes effect with the parent's next commit. Places
// and sizes are device pixels: on a scaled output the sub-surface's position
// is in its parent's surface units and its buffer at the parent's buffer
// scale, whole units of it.
#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

struct wl_egl_window;
struct wl_subsurface;
struct wl_surface;

namespace plat::wl {

class Display;
class Egl;
class EglContext;

class GlView {
public:
    // At (x, y) of `parent`'s surface, width x height pixels, for contexts of
    // `config`. Null when EGL makes no surface of it; *why says so.
    static std::unique_ptr<GlView> create(Display& display, const Egl& egl, wl_surface* parent,
                                          int x, int y, int width, int height, EGLConfig config,
                                          std::string* why);
    ~GlView();
    GlView(const GlView&) = delete;
    GlView& operator=(const GlView&) = delete;

    wl_surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void move(int x, int y);
    // The next frame drawn has the new size.
    void resize(int width, int height);
    // Device pixels per surface unit (1 at first): the buffer scale from
    // the next frame on, the place at once.
    void set_scale(int scale);
    int scale() const { return scale_; }
    // The view's corner in its surface's device pixels: not (0, 0) where
    // its place is not whole surface units.
    int corner_x() const { return cornerX_; }
    int corner_y() const { return cornerY_; }
    // Binds `context` to this view for the calling thread; false on EGL's refusal
    // (a context of another config).
    bool make_current(const EglContext& context);
    // Shows the frame drawn; false on EGL's refusal.
    bool swap();

private:
    GlView(EGLDisplay display, wl_surface* surface, wl_subsurface* subsurface);
    void place(); // the sub-surface and its buffer for the view's place and size
    EGLDisplay display_;
    wl_surface* surface_;
    wl_subsurface* subsurface_;
    wl_egl_window* window_ = nullptr;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int scale_ = 1;
    int cornerX_ = 0, cornerY_ = 0;
    bool intervalSet_ = false;
};

} // namespace plat::wl
