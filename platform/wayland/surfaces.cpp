// SPDX-License-Identifier: MIT
// Windows' surfaces on Wayland: a top-level window is an xdg top-level with
// a canvas of its size, shown by the shared-memory presenter; a child window
// is a place in its top-level's canvas until it gets an OpenGL view (gl.cpp).
#include "wayland_backend.h"

#include "internal.h"

#include <wayland-client.h>

#include <algorithm>

namespace plat::wl {

namespace {

struct NoScope : QuietScope {};

} // namespace

WaylandBackend::Surface* WaylandBackend::surface(HWND window) {
    auto it = window ? surfaces_.find(window) : surfaces_.end();
    return it == surfaces_.end() ? nullptr : &it->second;
}

WaylandBackend::Surface* WaylandBackend::top_of(HWND window, POINT* offset) {
    POINT at{0, 0};
    Surface* s = surface(window);
    while (s && s->parent) {
        at.x += s->x;
        at.y += s->y;
        s = surface(s->parent);
    }
    if (!s || !s->top)
        return nullptr;
    if (offset)
        *offset = at;
    return s;
}

bool WaylandBackend::create_surface(HWND window, const SurfaceDescription& description) {
    Surface s;
    s.parent = description.parent;
    s.background = description.background;
    s.width = std::max<int>(1, description.placed.right - description.placed.left);
    s.height = std::max<int>(1, description.placed.bottom - description.placed.top);
    if (s.parent) {
        if (!surface(s.parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        s.x = description.placed.left;
        s.y = description.placed.top;
        surfaces_[window] = std::move(s);
        return true;
    }
    make_top(window, s);
    if (!size_canvas(s, s.width, s.height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    surfaces_[window] = std::move(s);
    return true;
}

void WaylandBackend::destroy_surface(HWND window, bool) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end())
        return;
    // A top-level's link to its owner must go before the owner's surface.
    for (auto& [hwnd, s] : surfaces_)
        if (s.top && s.owner == window) {
            s.top->set_parent(nullptr);
            s.owner = nullptr;
        }
    // A view the binding still holds shows nothing more and asks nothing of the window.
    for (auto& [key, view] : views_)
        if (view->window == window)
            view->window = nullptr;
    surfaces_.erase(it);
}

void WaylandBackend::make_top(HWND window, Surface& top) {
    std::vector<View*> onIt;
    for (auto& [key, view] : views_)
        if (top_of(view->window, nullptr) == &top) {
            view->gl.reset(); // its sub-surface goes before the surface it is in
            onIt.push_back(key);
        }
    top.presenter.reset();
    // The handlers name the window, not the record: the table may move it.
    top.top = std::make_unique<TopLevel>(
        *display_, TopLevel::Handlers{[this, window](int w, int h) { configured(window, w, h); },
                                      [this, window] { closed(window); }});
    top.presenter = std::make_unique<ShmPresenter>(*display_, top.top->surface());
    top.configured = top.presented = top.hidden = false;
    if (!top.title.empty())
        top.top->set_title(top.title);
    if (!top.appId.empty())
        top.top->set_app_id(top.appId);
    top.top->set_min_size(top.minSize.cx, top.minSize.cy);
    if (Surface* owner = surface(top.owner); owner && owner->top)
        top.top->set_parent(owner->top.get());
    for (auto& [hwnd, other] : surfaces_)
        if (other.top && other.owner == window)
            other.top->set_parent(top.top.get());
    for (View* view : onIt) {
        Surface* s = surface(view->window);
        POINT at{};
        top_of(view->window, &at);
        std::string why;
        view->gl = GlView::create(*display_, *egl_, top.top->surface(), at.x, at.y, s->width,
                                  s->height, egl_->formats().config(view->format), &why);
        // The binding still holds its context current there.
        if (view == currentView_ && view->gl)
            view->gl->make_current(*currentContext_);
    }
}

std::unique_ptr<QuietScope> WaylandBackend::quiet() {
    // Nothing here fails loudly when a surface is gone.
    return std::make_unique<NoScope>();
}

void WaylandBackend::show_surface(HWND window, bool shown) {
    Surface* s = surface(window);
    if (!s || s->shown == shown)
        return;
    s->shown = shown;
    if (!s->top)
        return;
    if (shown) {
        if (s->hidden)
            make_top(window, *s);
        present(*s);
    } else if (s->presented) {
        // No buffer: the compositor unmaps it, and forgets it.
        wl_surface_attach(s->top->surface(), nullptr, 0, 0);
        wl_surface_commit(s->top->surface());
        s->presented = false;
        s->hidden = true;
    }
}

void WaylandBackend::place_surface(HWND window, const RECT& placed) {
    Surface* s = surface(window);
    if (!s)
        return;
    const int width = std::max<int>(1, placed.right - placed.left);
    const int height = std::max<int>(1, placed.bottom - placed.top);
    if (!s->top) {
        s->x = placed.left;
        s->y = placed.top;
        s->width = width;
        s->height = height;
        if (s->view)
            place_view(*s);
        return;
    }
    if (width == s->width && height == s->height)
        return;
    // The compositor is not asked: a floating window takes the size of its
    // next buffer, the canvas's.
    size_canvas(*s, width, height);
}

bool WaylandBackend::size_canvas(Surface& top, int width, int height) {
    auto canvas = std::make_unique<canvas::Canvas>(width, height);
    if (!canvas->ok())
        return false;
    canvas->fill({0, 0, width, height}, top.background);
    if (top.canvas)
        pixman_image_composite32(PIXMAN_OP_SRC, top.canvas->image(), nullptr, canvas->image(), 0, 0,
                                 0, 0, 0, 0, width, height);
    top.canvas = std::move(canvas);
    top.width = width;
    top.height = height;
    top.damage.assign(1, RECT{0, 0, width, height});
    return true;
}

void WaylandBackend::move_surface(HWND window, POINT to) {
    Surface* s = surface(window);
    if (!s || s->top)
        return; // a top-level's place is the compositor's
    s->x = to.x;
    s->y = to.y;
    if (s->view)
        place_view(*s);
}

void WaylandBackend::clear_surface(HWND window, const RECT& area) {
    Surface* s = surface(window);
    POINT at{};
    Surface* top = top_of(window, &at);
    if (!s || !top || s->view)
        return;
    top->canvas->set_window({at.x, at.y, at.x + s->width, at.y + s->height});
    top->canvas->fill(area, top == s ? s->background : top->background);
    top->damage.push_back(moved(area, at));
}

void WaylandBackend::place_view(Surface& child) {
    POINT at{};
    Surface* top = top_of(child.view->window, &at);
    if (!top || !child.view->gl)
        return;
    child.view->gl->move(at.x, at.y);
    // The new place takes effect with the top-level's next commit.
    top->damage.push_back({at.x, at.y, at.x + 1, at.y + 1});
    if (child.view->gl->width() != child.width || child.view->gl->height() != child.height)
        child.view->gl->resize(child.width, child.height);
}

bool WaylandBackend::to_screen(HWND window, POINT* point) {
    POINT at{};
    if (!top_of(window, &at))
        return false;
    // Each tree starts at its top-level's corner: the positions compare within it.
    point->x += at.x;
    point->y += at.y;
    return true;
}

SIZE WaylandBackend::screen_size() {
    SIZE size{0, 0};
    for (const auto& [hwnd, s] : surfaces_)
        if (s.top) {
            size.cx = std::max<LONG>(size.cx, s.width);
            size.cy = std::max<LONG>(size.cy, s.height);
        }
    // Before the first top-level, the output: a default-sized first window
    // takes its share of it, not of nothing.
    if (size.cx <= 0 || size.cy <= 0) {
        auto [width, height] = display_->output_size();
        size = {width, height};
    }
    return {std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1)};
}

void WaylandBackend::give_focus(HWND) {
    // Only the compositor gives the keyboard; it says so through the seat.
}

} // namespace plat::wl
