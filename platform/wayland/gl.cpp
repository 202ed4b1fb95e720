// SPDX-License-Identifier: MIT
// The GL binding on EGL: the formats are EglFormats' (the same records and
// ranking as GLX's), a drawable is an OpenGL view's sub-surface at its
// window's place, a context an EglContext of the format's config.
#include "wayland_backend.h"

#include "internal.h"

namespace plat::wl {

namespace {

// Opens EGL on first use and hands out views and contexts as opaque handles. A drawable is the
// address of a View that views_ owns under that same address, so a stale handle is looked up, not
// dereferenced. Contexts are owned by whoever holds the handle and only counted in contexts_. Both
// must be down to nothing before the EGL display can be dropped and opened afresh.
EglContext* egl_context(GlContext context) {
    return static_cast<EglContext*>(context);
}

} // namespace

Egl* WaylandBackend::egl() {
    if (!eglTried_) {
        // Set before the attempt, so a failure is remembered too: later calls return null without
        // trying EGL again until gl_forget_formats clears the flag.
        eglTried_ = true;
        std::string why;
        egl_ = Egl::open(*display_, &why);
    }
    return egl_.get();
}

bool WaylandBackend::gl_available() {
    return egl() != nullptr;
}

int WaylandBackend::gl_format_count() {
    return egl() ? egl_->formats().count() : 0;
}

const gl::FormatRecord* WaylandBackend::gl_format(int index) {
    return egl() ? egl_->formats().record(index) : nullptr;
}

bool WaylandBackend::gl_software_renderer() {
    return egl() && egl_->formats().software();
}

int WaylandBackend::gl_choose_format(const PIXELFORMATDESCRIPTOR& request) {
    return egl() ? egl_->formats().choose(request) : 0;
}

void WaylandBackend::gl_forget_formats() {
    // The formats live with the EGL display, which goes only while nothing
    // made from it is left.
    if (views_.empty() && contexts_ == 0) {
        egl_.reset();
        eglTried_ = false;
    }
}

GlDrawable WaylandBackend::gl_make_drawable(HWND window, int format, DWORD* error) {
    // Null both without EGL and for a format number out of range, so one check covers the two.
    EGLConfig config = egl() ? egl_->formats().config(format) : nullptr;
    if (!config) {
        *error = ERROR_INVALID_PIXEL_FORMAT;
        return 0;
    }
    Surface* s = surface(window);
    POINT at{};
    Surface* top = top_of(window, &at);
    if (!s || !top) {
        *error = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    std::string why;
    auto gl = GlView::create(*display_, *egl_, top->top->surface(), at.x, at.y, s->width, s->height,
                             config, &why);
    if (!gl) {
        *error = ERROR_INVALID_PIXEL_FORMAT;
        return 0;
    }
    // The view was placed at scale 1; this places it again in the parent's units. At scale 2, x =
    // 101 becomes unit 50 with a corner 1 pixel in.
    gl->set_scale(top->scale);
    auto view = std::make_unique<View>(View{window, format, std::move(gl)});
    View* v = view.get();
    views_[v] = std::move(view);
    s->view = v;
    // A new sub-surface is part of its parent with the parent's next commit.
    top->damage.push_back({at.x, at.y, at.x + 1, at.y + 1});
    return reinterpret_cast<GlDrawable>(v);
}

// The old view goes first, so on failure the window is left with none and the caller gets 0.
GlDrawable WaylandBackend::gl_remake_drawable(HWND window, int format, GlDrawable old) {
    gl_destroy_drawable(old);
    DWORD error = ERROR_SUCCESS;
    return gl_make_drawable(window, format, &error);
}

void WaylandBackend::gl_destroy_drawable(GlDrawable drawable) {
    auto it = views_.find(reinterpret_cast<View*>(drawable));
    if (it == views_.end())
        return;
    // The window may be gone or already show another view, whose pointer must stay.
    if (Surface* s = surface(it->second->window); s && s->view == it->first)
        s->view = nullptr;
    if (currentView_ == it->first)
        currentView_ = nullptr;
    views_.erase(it);
}

GlContext WaylandBackend::gl_make_context(int format, DWORD* error) {
    EGLConfig config = egl() ? egl_->formats().config(format) : nullptr;
    if (!config) {
        *error = ERROR_INVALID_PIXEL_FORMAT;
        return nullptr;
    }
    auto context = std::make_unique<EglContext>(*egl_, config);
    if (!context->ok()) {
        *error = ERROR_INVALID_OPERATION;
        return nullptr;
    }
    // Counted only on success; a refused context is freed by its unique_ptr and never reaches
    // gl_destroy_context.
    ++contexts_;
    return context.release();
}

void WaylandBackend::gl_destroy_context(GlContext context) {
    if (!context)
        return;
    // Forgotten before the delete, so currentContext_ never points at a freed context.
    if (currentContext_ == context) {
        currentView_ = nullptr;
        currentContext_ = nullptr;
    }
    delete egl_context(context);
    --contexts_;
}

DWORD WaylandBackend::gl_make_current(GlDrawable drawable, GlContext context) {
    auto it = views_.find(reinterpret_cast<View*>(drawable));
    if (it == views_.end() || !it->second->gl || !context)
        return ERROR_INVALID_OPERATION;
    return it->second->gl->make_current(*egl_context(context)) ? ERROR_SUCCESS
                                                               : ERROR_INVALID_OPERATION;
}

void WaylandBackend::gl_release_current() {
    // Tests egl_ rather than calling egl(), so a release never opens EGL just to let go of
    // nothing.
    if (egl_)
        eglMakeCurrent(egl_->display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    currentView_ = nullptr;
    currentContext_ = nullptr;
}

bool WaylandBackend::gl_any_current() {
    // EGL answers for the calling thread only.
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void WaylandBackend::gl_swap(GlDrawable drawable) {
    if (auto it = views_.find(reinterpret_cast<View*>(drawable));
        it != views_.end() && it->second->gl)
        it->second->gl->swap();
}

void WaylandBackend::gl_single_buffered_painted(GlDrawable drawable) {
    // An EGL window has no front buffer: what the paint drew shows when swapped.
    gl_swap(drawable);
}

void WaylandBackend::gl_end(bool releaseCurrent, std::span<const GlContext> contexts) {
    // Released first, so the contexts destroyed below are no longer current on this thread.
    if (releaseCurrent)
        gl_release_current();
    for (GlContext c : contexts)
        gl_destroy_context(c);
}

} // namespace plat::wl
