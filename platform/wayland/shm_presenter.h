// SPDX-License-Identifier: MIT
// Shows a canvas's pixels on a surface through shared-memory buffers of the
// canvas's size, in the canvas's own format (x8r8g8b8 is wl_shm's XRGB8888).
// The compositor reads a committed buffer until it releases it, so a
// presentation writes into a buffer it holds no more, and tells it only the
// rectangles that changed. There are at most two buffers, each of the whole
// window: when the compositor holds both, the presentation is owed, its
// damage kept, and made by the first present() after a release is read (the
// backend presents at every flush, and flushes before each read and wait,
// so that is the flush that follows the read of the release). A new size
// drops the old size's buffers but the one on the surface before making
// its first, and that one as the compositor lets it go. On a scaled output
// the canvas is in device pixels, each buffer pixel one of them (the buffer
// scale), so its sides are whole surface units.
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
    // changed (canvas pixels) and commits; or, while the compositor holds
    // both buffers, keeps the rectangles for the owed presentation. The
    // first presentation at a size sends the whole canvas whatever the
    // damage. False when no buffer could be made (no shared memory).
    bool present(const canvas::Canvas& canvas, const std::vector<RECT>& damage);
    // A presentation waits for a buffer: present() again, with no new damage
    // if there is none, once the compositor released one.
    bool owed() const { return owed_; }
    // Device pixels per surface unit from the next presentation on.
    void set_scale(int scale) { scale_ = scale; }
    int buffers() const { return static_cast<int>(buffers_.size()); } // made and not yet dropped
    int held() const; // of those, the ones the compositor still reads

private:
    struct Buffer;
    struct Listeners;
    // A buffer of this size the compositor does not hold; null when it holds
    // both, or none could be made.
    Buffer* free_buffer(int width, int height);
    Buffer* make_buffer(int width, int height);
    void drop(Buffer* b);

    static constexpr size_t kMaxBuffers = 2;

    Display& display_;
    wl_surface* surface_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* attached_ = nullptr; // committed last: the surface's picture
    bool owed_ = false;
    std::vector<RECT> owedDamage_;
    int width_ = 0, height_ = 0; // of the buffer committed last
    int scale_ = 1, committedScale_ = 1;
};

} // namespace plat::wl
