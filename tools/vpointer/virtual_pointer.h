// SPDX-License-Identifier: MIT
// A virtual pointer on a compositor's seat, with the first output's mode as
// the extent of its absolute moves: what the vpointer tool and the bench's
// sway desk drive the pointer with.
#pragma once

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <string>

class VirtualPointer {
public:
    // Binds on `display` (which the caller keeps and disconnects after this
    // is gone); error() says why it could not.
    explicit VirtualPointer(wl_display* display);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    zwlr_virtual_pointer_v1* pointer() const { return pointer_; }
    int width() const { return width_; } // the output's current mode
    int height() const { return height_; }

private:
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_output* output_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string error_;

    struct Listeners;
};
