// SPDX-License-Identifier: MIT
#include "shm_presenter.h"

#include "canvas.h"
#include "display.h"

#include <wayland-client.h>

#include <algorithm>
#include <fcntl.h>
#include <pixman.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace plat::wl {

struct ShmPresenter::Buffer {
    ShmPresenter* owner = nullptr;
    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    size_t size = 0;
    int width = 0, height = 0;
    pixman_image_t* image = nullptr; // over data
    bool held = false;               // by the compositor, until it releases it

    ~Buffer() {
        if (image)
            pixman_image_unref(image);
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data)
            munmap(data, size);
    }
};

struct ShmPresenter::Listeners {
    static void release(void* data, wl_buffer*) {
        auto* b = static_cast<Buffer*>(data);
        b->held = false;
        if (b->width != b->owner->width_ || b->height != b->owner->height_)
            b->owner->drop(b); // of an old size
    }
    static constexpr wl_buffer_listener buffer = {release};
};

namespace {

// A file of `size` bytes in memory, mapped; -1 on failure.
int shared_file(size_t size, void** data) {
    int fd = memfd_create("vantric-shm", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        (*data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) == MAP_FAILED) {
        *data = nullptr;
        close(fd);
        return -1;
    }
    // The compositor maps it too: it must not shrink under either of us.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    return fd;
}

} // namespace

ShmPresenter::ShmPresenter(Display& display, wl_surface* surface)
    : display_(display), surface_(surface) {}

ShmPresenter::~ShmPresenter() = default;

int ShmPresenter::held() const {
    return static_cast<int>(
        std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->held; }));
}

void ShmPresenter::drop(Buffer* b) {
    if (b == attached_)
        attached_ = nullptr;
    buffers_.erase(std::find_if(buffers_.begin(), buffers_.end(),
                                [b](const auto& o) { return o.get() == b; }));
}

ShmPresenter::Buffer* ShmPresenter::free_buffer(int width, int height) {
    // Buffers of another size go before one of this size is made: all but
    // the surface's picture, which the compositor may still read until a
    // newer commit replaces it; a buffer a newer commit replaced is no
    // surface's content, held or not. That one goes when it is released.
    std::erase_if(buffers_, [&](const auto& b) {
        return b.get() != attached_ && (b->width != width || b->height != height);
    });
    for (auto& b : buffers_)
        if (!b->held && b->width == width && b->height == height)
            return b.get();
    return buffers_.size() < kMaxBuffers ? make_buffer(width, height) : nullptr;
}

ShmPresenter::Buffer* ShmPresenter::make_buffer(int width, int height) {
    auto b = std::make_unique<Buffer>();
    b->owner = this;
    b->width = width;
    b->height = height;
    const int stride = width * 4;
    b->size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = shared_file(b->size, &b->data);
    if (fd < 0)
        return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(display_.shm(), fd, static_cast<int32_t>(b->size));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool); // the buffer keeps the memory
    close(fd);
    wl_buffer_add_listener(b->buffer, &Listeners::buffer, b.get());
    b->image = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                        static_cast<uint32_t*>(b->data), stride);
    buffers_.push_back(std::move(b));
    return buffers_.back().get();
}

bool ShmPresenter::present(const canvas::Canvas& canvas, const std::vector<RECT>& newDamage) {
    std::vector<RECT> damage = std::move(owedDamage_);
    owedDamage_.clear();
    damage.insert(damage.end(), newDamage.begin(), newDamage.end());
    Buffer* b = free_buffer(canvas.width(), canvas.height());
    owed_ = !b && buffers_.size() >= kMaxBuffers;
    if (owed_) {
        owedDamage_ = std::move(damage);
        return true;
    }
    if (!b || !b->image)
        return false;
    // The whole canvas, not the damage alone: a buffer the compositor held
    // missed the presentations made meanwhile.
    pixman_image_composite32(PIXMAN_OP_SRC, canvas.image(), nullptr, b->image, 0, 0, 0, 0, 0, 0,
                             b->width, b->height);
    // The damage is what differs from the last buffer committed: all of it
    // when that had another size (or there was none).
    const bool whole = b->width != width_ || b->height != height_ || scale_ != committedScale_;
    width_ = b->width;
    height_ = b->height;
    if (scale_ != committedScale_)
        wl_surface_set_buffer_scale(surface_, scale_);
    committedScale_ = scale_;
    wl_surface_attach(surface_, b->buffer, 0, 0);
    const bool inBufferPixels =
        display_.compositor_version() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    auto add = [&](int x, int y, int w, int h) {
        const int n = scale_; // surface damage: the units the pixels touch
        inBufferPixels ? wl_surface_damage_buffer(surface_, x, y, w, h)
                       : wl_surface_damage(surface_, x / n, y / n, (x + w + n - 1) / n - x / n,
                                           (y + h + n - 1) / n - y / n);
    };
    if (whole)
        add(0, 0, b->width, b->height);
    for (const RECT& r : damage)
        add(r.left, r.top, r.right - r.left, r.bottom - r.top);
    b->held = true;
    attached_ = b;
    wl_surface_commit(surface_);
    return true;
}

} // namespace plat::wl
