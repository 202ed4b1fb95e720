// SPDX-License-Identifier: MIT
#include "surface_scale.h"

#include "display.h"

#include <wayland-client.h>

#include <algorithm>

namespace plat::wl {

struct SurfaceScale::Listeners {
    static void enter(void* data, wl_surface*, wl_output* output) {
        auto* s = static_cast<SurfaceScale*>(data);
        if (std::find(s->on_.begin(), s->on_.end(), output) == s->on_.end())
            s->on_.push_back(output);
        s->recheck();
    }
    static void leave(void* data, wl_surface*, wl_output* output) {
        auto* s = static_cast<SurfaceScale*>(data);
        std::erase(s->on_, output);
        s->recheck();
    }
    // Filled by name: the events of later versions than ours stay null.
    static wl_surface_listener make() {
        wl_surface_listener l{};
        l.enter = enter;
        l.leave = leave;
        return l;
    }
    static inline const wl_surface_listener surface = make();
};

SurfaceScale::SurfaceScale(Display& display, wl_surface* surface, std::function<void()> changed)
    : display_(display), changed_(std::move(changed)) {
    wl_surface_add_listener(surface, &Listeners::surface, this);
    // Set directly rather than through recheck(), so changed_ is not called during construction;
    // on_ is still empty, so this is the display's overall scale.
    scale_ = compute();
}

// Outputs at scales 1 and 2 give 2; a result of 0 means no output in on_ has a known scale, and
// the display's own is used.
int SurfaceScale::compute() const {
    int s = 0;
    for (const wl_output* o : on_)
        s = std::max(s, display_.scale_of(o));
    return s > 0 ? s : display_.scale();
}

void SurfaceScale::recheck() {
    // A scale of 0 marks an output the display does not know, so its pointer is not kept.
    std::erase_if(on_, [this](const wl_output* o) { return display_.scale_of(o) == 0; });
    const int now = compute();
    if (now == scale_)
        return;
    // Stored before the callback, which reads scale() to resize the canvas; no member is touched
    // after it.
    scale_ = now;
    if (changed_)
        changed_();
}

// At scale 2, 801 pixels give (801 + 1) / 2 = 401 units, so whole_pixels() returns 802; 0 pixels
// still give one unit. The scale must not be 0.
int whole_units(int pixels, int scale) {
    // Halves round up: a window never comes out smaller than asked.
    return std::max(1, (pixels + scale / 2) / scale);
}

} // namespace plat::wl
