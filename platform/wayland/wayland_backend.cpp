// SPDX-License-Identifier: MIT
// The Wayland backend's connection, its events and what the compositor is
// told of top-level windows. The compositor's configure and close of a
// top-level become the same records the X11 backend makes of X events.
#include "wayland_backend.h"

#include "session.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace plat::wl {

std::unique_ptr<WaylandBackend> WaylandBackend::open(const std::string& program, std::string* why) {
    std::unique_ptr<Display> display = Display::connect(nullptr, why);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandBackend> b(new WaylandBackend(program, std::move(display)));
    b->display_->on_lost([name = program](int error) {
        std::fprintf(stderr, "%s: lost the connection to the Wayland compositor (%s)\n",
                     name.c_str(), std::strerror(error));
        _exit(1);
    });
    b->seat_ = std::make_unique<Seat>(
        *b->display_,
        [self = b.get()](wl_surface* surface, Seat::Target* target) {
            return self->resolve(surface, target);
        },
        [self = b.get()](const InputEvent& record) { self->hand_on(record); });
    b->display_->on_outputs_changed([self = b.get()] { self->outputs_changed(); });
    b->activation_ = std::make_unique<Activation>(*b->display_);
    return b;
}

WaylandBackend::WaylandBackend(std::string program, std::unique_ptr<Display> display)
    : program_(std::move(program)), display_(std::move(display)) {}

WaylandBackend::~WaylandBackend() {
    // The seat first (what it still holds has no core to go to), then the
    // surfaces before EGL and the connection: popups and views, then the
    // top-levels.
    ending_ = true;
    display_->on_outputs_changed(nullptr);
    seat_.reset();
    activation_.reset();
    popups_.clear();
    views_.clear();
    surfaces_.clear();
    fonts_.reset();
    egl_.reset();
    display_.reset();
}

void WaylandBackend::wait(std::span<pollfd> also, int timeoutMs) {
    flush();
    // A popup owed its first paint and records held back during a call make
    // records already; otherwise a held key repeats on our clock: the wait
    // ends when its repeat is due, and read_events hands the repeats over.
    if (popups_unexposed() || !deferred_.empty())
        return;
    int repeat = seat_->repeat_timeout();
    display_->wait(repeat < 0 || (timeoutMs >= 0 && timeoutMs < repeat) ? timeoutMs : repeat, also);
}

void WaylandBackend::flush() {
    for (auto& [hwnd, s] : surfaces_)
        if (s.top)
            present(s);
    present_popups();
    // Sends only: the listeners run in read_events, never inside a caller's paint.
    display_->wait(0);
}

void WaylandBackend::read_events(bool allInput) {
    // The listeners make the records as they run: the top-levels' here, and
    // pointer and keyboard records from the seat's through hand_on().
    // What was drawn since goes out first, as Xlib sends its buffer before
    // it reads: a caller that only peeks still shows its paints.
    flush();
    readingAll_ = allInput;
    std::vector<InputEvent> deferred;
    deferred.swap(deferred_);
    for (const InputEvent& r : deferred)
        hand_on(r);
    display_->dispatch();
    redecorate();
    seat_->finish_read();
    expose_popups();
    readingAll_ = false;
}

void WaylandBackend::redecorate() {
    const auto wants = [](const auto& entry) {
        return entry.second.top && entry.second.top->wants_frame();
    };
    if (std::none_of(surfaces_.begin(), surfaces_.end(), wants))
        return;
    // Where libdecor cannot start, the windows are made again plain, and stay so.
    display_->open_client_decorations();
    for (auto& entry : surfaces_)
        if (wants(entry))
            make_top(entry.first, entry.second);
}

HWND WaylandBackend::window_at(wl_surface* target, POINT* offset) {
    for (auto& [hwnd, s] : surfaces_)
        if (s.top && s.top->surface() == target) {
            *offset = {0, 0};
            return hwnd;
        }
    for (auto& [key, view] : views_)
        if (view->window && view->gl && view->gl->surface() == target &&
            top_of(view->window, offset))
            return view->window;
    return nullptr;
}

void WaylandBackend::hand_on(const InputEvent& record) {
    if (ending_)
        return;
    InputEvent aimed = record;
    aim_at_child(aimed);
    if (opening_)
        deferred_.push_back(aimed);
    else
        core::take_input(aimed, readingAll_);
}

void WaylandBackend::configured(HWND window, int width, int height) {
    Surface* s = surface(window);
    if (!s || !s->top)
        return;
    const bool first = !s->configured;
    s->configured = true;
    // A scale the outputs asked before the configure applies with it.
    const bool rescaled = rescale(*s);
    // 0 x 0: the size is ours to choose, and we keep the one we have.
    const int w = width * s->scale, h = height * s->scale;
    if ((width > 0 && height > 0 && (w != s->width || h != s->height) && size_canvas(*s, w, h)) ||
        rescaled) {
        hand_on(size_record(window, *s));
    } else if (!first) {
        // Nothing to draw, but the acknowledged state (activated, libdecor's
        // title bar and input regions in its sub-surfaces) applies only with
        // a commit of the surface: mutter waits for one.
        if (s->presented)
            wl_surface_commit(s->top->surface());
        return;
    }
    if (first) {
        InputEvent r;
        r.kind = InputEvent::kMapped;
        r.window = window;
        hand_on(r);
    }
    // The program draws all of a new canvas again.
    if (Surface* again = surface(window)) {
        InputEvent r;
        r.kind = InputEvent::kExpose;
        r.window = window;
        r.area = {0, 0, again->width, again->height};
        hand_on(r);
    }
}

void WaylandBackend::closed(HWND window) {
    InputEvent r;
    r.kind = InputEvent::kClose;
    r.window = window;
    hand_on(r);
}

void WaylandBackend::present(Surface& top) {
    if (!top.shown || !top.configured || !top.canvas)
        return;
    if (top.presented && top.damage.empty() && !top.presenter->owed())
        return;
    if (!top.presented)
        top.damage.assign(1, RECT{0, 0, top.canvas->width(), top.canvas->height()});
    top.presenter->present(*top.canvas, top.damage);
    top.damage.clear();
    top.presented = true;
}

void WaylandBackend::set_title(HWND window, const std::string& utf8) {
    if (Surface* s = surface(window); s && s->top) {
        s->title = utf8;
        s->top->set_title(utf8);
    }
}

void WaylandBackend::describe_top_level(HWND window, const TopLevelDescription& top) {
    Surface* s = surface(window);
    if (!s || !s->top)
        return;
    // The class as WM_CLASS has it: the desktop entry's StartupWMClass.
    s->appId = top.appClass;
    s->top->set_app_id(top.appClass);
    if (Surface* owner = surface(top.owner); owner && owner->top) {
        s->top->set_parent(owner->top.get());
        s->owner = top.owner;
    }
}

void WaylandBackend::set_show_state(HWND window, bool, int cmdShow) {
    // xdg-shell asks and the compositor decides: a maximised window hears
    // of it as a configure of its new size. Nothing asks a minimised window
    // back, so minimising is asked for as it comes, shown yet or not.
    Surface* s = surface(window);
    if (!s || !s->top)
        return;
    if (cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE) {
        s->top->set_minimized();
    } else if (cmdShow == SW_SHOWMAXIMIZED) {
        s->maximized = true;
        s->top->set_maximized(true);
    } else if ((cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL) && s->maximized) {
        s->maximized = false;
        s->top->set_maximized(false);
    }
}

// Fixed in size and its owner's (set_parent, describe_top_level); the
// owner takes no input meanwhile, which is the core's rule.
void WaylandBackend::describe_dialog(HWND window, const RECT& placed) {
    if (Surface* s = surface(window); s && s->top) {
        s->fixedSize = {placed.right - placed.left, placed.bottom - placed.top};
        tell_fixed_size(*s);
    }
}

void WaylandBackend::set_icon(HWND, const std::vector<IconPicture>&) {
    // The compositor shows the desktop entry's icon, found by the app_id.
}

RECT WaylandBackend::work_area() {
    SIZE s = screen_size();
    return {0, 0, s.cx, s.cy};
}

bool WaylandBackend::frame_of(HWND window, RECT* frame) {
    Surface* s = surface(window);
    if (!s || !s->top)
        return false;
    *frame = {0, 0, s->width, s->height};
    return true;
}

FrameExtents WaylandBackend::frame_extents_before_mapping(HWND) {
    return {};
}

} // namespace plat::wl
