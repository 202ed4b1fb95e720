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
    const int width = s.width, height = s.height;
    if (!size_canvas(s, whole_pixels(width, s.scale), whole_pixels(height, s.scale))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    Surface& made = surfaces_[window] = std::move(s);
    if (made.width != width || made.height != height)
        tell_size(window, made);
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
    top.outputs = std::make_unique<SurfaceScale>(*display_, top.top->surface(),
                                                 [this, window] { scale_changed(window); });
    // A window shown again keeps its canvas's scale until it is configured.
    if (top.scale == 0)
        top.scale = top.outputs->scale();
    top.presenter = std::make_unique<ShmPresenter>(*display_, top.top->surface());
    top.presenter->set_scale(top.scale);
    top.top->set_content_size(top.width / top.scale, top.height / top.scale);
    top.configured = top.presented = top.hidden = false;
    if (!top.title.empty())
        top.top->set_title(top.title);
    if (!top.appId.empty())
        top.top->set_app_id(top.appId);
    tell_fixed_size(top);
    if (top.maximized)
        top.top->set_maximized(true);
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
        if (view->gl)
            view->gl->set_scale(top.scale);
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
    // The compositor is not asked: a floating window takes the size of its
    // next buffer, the canvas's, which is whole surface units.
    const int n = s->scale;
    const int w = whole_pixels(width, n), h = whole_pixels(height, n);
    if ((w != s->width || h != s->height) && !size_canvas(*s, w, h))
        return;
    if (s->width != width || s->height != height)
        tell_size(window, *s);
}

void WaylandBackend::tell_fixed_size(Surface& top) {
    if (top.fixedSize.cx <= 0 || top.fixedSize.cy <= 0)
        return;
    top.top->set_fixed_size(whole_units(top.fixedSize.cx, top.scale),
                            whole_units(top.fixedSize.cy, top.scale));
}

InputEvent WaylandBackend::size_record(HWND window, const Surface& top) {
    InputEvent r;
    r.kind = InputEvent::kConfigure;
    r.window = window;
    r.width = top.width;
    r.height = top.height;
    return r;
}

void WaylandBackend::tell_size(HWND window, const Surface& top) {
    deferred_.push_back(size_record(window, top));
}

bool WaylandBackend::rescale(Surface& top) {
    const int n = top.outputs ? top.outputs->scale() : top.scale;
    if (n == top.scale || !top.canvas)
        return false;
    const int width = top.width / top.scale * n, height = top.height / top.scale * n;
    const int before = top.scale;
    top.scale = n; // the canvas's sides are whole units of the new scale
    if (!size_canvas(top, width, height)) {
        top.scale = before;
        return false;
    }
    top.presenter->set_scale(n);
    tell_fixed_size(top);
    for (auto& [key, view] : views_)
        if (view->gl && top_of(view->window, nullptr) == &top)
            view->gl->set_scale(n);
    return true;
}

void WaylandBackend::scale_changed(HWND window) {
    // As a configure that keeps the size in surface units; before the first
    // configure, that one takes the new scale.
    if (Surface* s = surface(window); s && s->top && s->configured)
        configured(window, 0, 0);
}

void WaylandBackend::outputs_changed() {
    // A record's handling may destroy windows: the list first, each found again.
    std::vector<HWND> tops;
    for (const auto& [hwnd, s] : surfaces_)
        if (s.outputs)
            tops.push_back(hwnd);
    for (HWND hwnd : tops)
        if (Surface* s = surface(hwnd); s && s->outputs)
            s->outputs->recheck();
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
    if (top.top)
        // Client-side decorations are drawn around it, in surface units.
        top.top->set_content_size(width / top.scale, height / top.scale);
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
    // Windows never learn where they are, but a new one is sized for the
    // output it will most likely be shown on.
    if (auto [width, height] = display_->largest_output(); width > 0 && height > 0)
        return {width, height};
    SIZE size{1, 1};
    for (const auto& [hwnd, s] : surfaces_)
        if (s.top) {
            size.cx = std::max<LONG>(size.cx, s.width);
            size.cy = std::max<LONG>(size.cy, s.height);
        }
    return size;
}

void WaylandBackend::give_focus(HWND topLevel) {
    // Only the compositor gives the keyboard (and says so through the
    // seat): a window on the output asks for it, for the user's last input,
    // as a modal dialog does when its disabled owner got it. A new window
    // is the compositor's to focus.
    Surface* s = surface(topLevel);
    if (!s || !s->top || !s->presented)
        return;
    // The input was the keyboard's window's (a click there gave it the keyboard).
    const Surface* origin = surface(seat_->keyboard_window());
    activation_->request(
        last_input_serial(), origin && origin->top ? origin->top->surface() : nullptr,
        [this, topLevel]() -> wl_surface* {
            Surface* now = surface(topLevel);
            return now && now->top && now->presented ? now->top->surface() : nullptr;
        });
}

} // namespace plat::wl
