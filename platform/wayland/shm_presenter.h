// SPDX-License-Identifier: MIT
// Shows a canvas's pixels on a surface through shared-memory buffers of the
// canvas's size, in the canvas's own format (x8r8g8b8 is wl_shm's XRGB8888).
// The compositor reads a committed buffer until it releases it, so a
// presentation writes into a buffer it holds no more, a new one when it
// holds them all, and tells it only the rectangles that changed. A new size
// drops the buffers of the old one as the compositor lets them go. On a
// scaled output the canvas is in device pixels, each buffer pixel one of
// them (the buffer scale), so its sides are whole surface units.
#pragma once

#include "platform/types.h"

#include <memory>
#include <vector>

struct wl_surface;

namespace plat::canvas {
class Canvas;
}

namespace plat::wl {

class Display;

class ShmPresenter {
public:
    ShmPresenter(Display& display, wl_surface* surface);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Attaches the canvas's pixels, tells the compositor which rectangles
    // changed (canvas pixels) and commits. The first presentation at a size
    // sends the whole canvas whatever the damage. False when no buffer could
    // be made (no shared memory).
    bool present(const canvas::Canvas& canvas, const std::vector<RECT>& damage);
    // Device pixels per surface unit from the next presentation on.
    void set_scale(int scale) { scale_ = scale; }
    int buffers() const { return static_cast<int>(buffers_.size()); } // made and not yet dropped
    int held() const; // of those, the ones the compositor still reads

private:
    struct Buffer;
    struct Listeners;
    Buffer* free_buffer(int width, int height);
    void drop(Buffer* b);

    Display& display_;
    wl_surface* surface_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    int width_ = 0, height_ = 0; // of the buffer committed last
    int scale_ = 1, committedScale_ = 1;
};

} // namespace plat::wl
