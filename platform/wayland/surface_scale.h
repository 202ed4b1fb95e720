// SPDX-License-Identifier: MIT
// The scale a surface's buffers are drawn at: the largest scale of the
// outputs the compositor says the surface is on (wl_surface enter and leave),
// and, before it is on any, the largest of all outputs, so a new window's
// first buffer is already at the scale it will most likely show at. Sizes in
// device pixels are the layer's; the compositor's are surface units, this
// many device pixels each.
#pragma once

#include <functional>
#include <vector>

struct wl_output;
struct wl_surface;

namespace plat::wl {

class Display;

class SurfaceScale {
public:
    // changed: the scale is another now (an enter, a leave, an output's new
    // scale or its going, through recheck()).
    SurfaceScale(Display& display, wl_surface* surface, std::function<void()> changed);
    SurfaceScale(const SurfaceScale&) = delete;
    SurfaceScale& operator=(const SurfaceScale&) = delete;

    int scale() const { return scale_; }
    // The outputs changed (Display::on_outputs_changed): outputs gone are
    // forgotten, and the scale follows the others'.
    void recheck();

private:
    struct Listeners;
    int compute() const;

    Display& display_;
    std::function<void()> changed_;
    std::vector<wl_output*> on_; // the outputs the surface is on
    int scale_ = 1;
};

// The nearest size to `pixels` that a surface of this scale can have: a
// whole number of surface units, at least one.
int whole_units(int pixels, int scale);
// The same in pixels: the surface's size in device pixels.
inline int whole_pixels(int pixels, int scale) {
    return whole_units(pixels, scale) * scale;
}

} // namespace plat::wl
