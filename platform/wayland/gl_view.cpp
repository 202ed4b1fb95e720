// SPDX-License-Identifier: MIT
#include "gl_view.h"
#include "keep_loaded.h"

#include "display.h"
#include "egl.h"

#include <wayland-client.h>
#include <wayland-egl.h>

namespace plat::wl {

std::unique_ptr<GlView> GlView::create(Display& display, const Egl& egl, wl_surface* parent, int x,
                                       int y, int width, int height, EGLConfig config,
                                       std::string* why) {
    wl_surface* surface = wl_compositor_create_surface(display.compositor());
    wl_subsurface* sub = wl_subcompositor_get_subsurface(display.subcompositor(), surface, parent);
    std::unique_ptr<GlView> view(new GlView(egl.display(), surface, sub));
    wl_subsurface_set_desync(sub);
    view->x_ = x;
    view->y_ = y;
    view->width_ = width;
    view->height_ = height;
    view->window_ = wl_egl_window_create(surface, width, height);
    view->place();
    view->eglSurface_ =
        view->window_
            ? eglCreateWindowSurface(egl.display(), config,
                                     reinterpret_cast<EGLNativeWindowType>(view->window_), nullptr)
            : EGL_NO_SURFACE;
    if (view->eglSurface_ == EGL_NO_SURFACE) {
        *why =
            "EGL made no window surface for the view (error " + std::to_string(eglGetError()) + ")";
        return nullptr;
    }
    return view;
}

GlView::GlView(EGLDisplay display, wl_surface* surface, wl_subsurface* subsurface)
    : display_(display), surface_(surface), subsurface_(subsurface) {}

GlView::~GlView() {
    if (eglSurface_ != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == eglSurface_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display_, eglSurface_);
    }
    if (window_)
        wl_egl_window_destroy(window_);
    wl_subsurface_destroy(subsurface_);
    wl_surface_destroy(surface_);
}

void GlView::move(int x, int y) {
    x_ = x;
    y_ = y;
    place();
}

void GlView::set_scale(int scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    wl_surface_set_buffer_scale(surface_, scale);
    place();
}

void GlView::place() {
    // GL draws from the buffer's bottom-left corner, so that is the corner
    // kept where the view is; a view whose sides are not whole surface units
    // gets a buffer a little taller and wider, the rest above and right of
    // what the program draws into.
    const int n = scale_;
    const int units = (height_ + n - 1) / n;
    const int left = x_ / n, top = (y_ + height_) / n - units;
    cornerX_ = x_ - left * n;
    cornerY_ = y_ - top * n;
    wl_subsurface_set_position(subsurface_, left, top);
    if (window_)
        wl_egl_window_resize(window_, (width_ + n - 1) / n * n, units * n, 0, 0);
}

void GlView::resize(int width, int height) {
    width_ = width;
    height_ = height;
    place();
}

bool GlView::make_current(const EglContext& context) {
    if (!eglMakeCurrent(display_, eglSurface_, eglSurface_, context.context()))
        return false;
    // Frames go out as the program paints them: a swap never waits for the
    // compositor's frame callback (which a hidden view would never get).
    if (!intervalSet_) {
        intervalSet_ = eglSwapInterval(display_, 0);
        // The driver loads more of itself for its first current context;
        // test builds keep that loaded too, for the leak checker.
        keep_driver_loaded();
    }
    return true;
}

bool GlView::swap() {
    return eglSwapBuffers(display_, eglSurface_);
}

} // namespace plat::wl
