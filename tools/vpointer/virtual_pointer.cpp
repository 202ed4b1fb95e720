// SPDX-License-Identifier: MIT
#include "virtual_pointer.h"

#include <cstring>

// Sets up a virtual pointer in two round trips. The first runs the registry callback, which binds
// the first seat, output and pointer manager announced; the second brings the output's mode, which
// gives the width and height. The pointer is created only after both have succeeded, so a failure
// leaves pointer_ null and error_ set. The callbacks reach the object through the data argument
// given with each listener.
struct VirtualPointer::Listeners {
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        auto* p = static_cast<VirtualPointer*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !p->seat_)
            p->seat_ =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, wl_output_interface.name) == 0 && !p->output_)
            p->output_ =
                static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 &&
                 !p->manager_)
            p->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
    static void global_remove(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener kRegistry = {global, global_remove};

    static void geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t) {}
    static void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t) {
        auto* p = static_cast<VirtualPointer*>(data);
        // An output may list several modes, and only the one flagged as current sets the size.
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            p->width_ = width;
            p->height_ = height;
        }
    }
    static void done(void*, wl_output*) {}
    static void scale(void*, wl_output*, int32_t) {}
    // The output is bound at version 1, so the later name and description events, null here, are
    // never sent.
    static constexpr wl_output_listener kOutput = {geometry, mode, done, scale, nullptr, nullptr};
};

VirtualPointer::VirtualPointer(wl_display* display) : display_(display) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
    wl_display_roundtrip(display_);
    if (!manager_ || !output_) {
        error_ = "the compositor offers no virtual pointer or no output";
        return;
    }
    wl_output_add_listener(output_, &Listeners::kOutput, this);
    // The output was bound from a callback during the first round trip, so its mode needs another
    // one to arrive.
    wl_display_roundtrip(display_);
    if (width_ <= 0 || height_ <= 0) {
        error_ = "the output has no current mode";
        return;
    }
    // seat_ may be null here: the protocol makes the seat optional and leaves the choice to the
    // compositor.
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
}

VirtualPointer::~VirtualPointer() {
    // Members can still be null if the constructor returned early, hence a test before each
    // destroy.
    if (pointer_) {
        zwlr_virtual_pointer_v1_destroy(pointer_);
        wl_display_roundtrip(display_); // the device leaves the seat before the connection
    }
    if (manager_)
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (output_)
        wl_output_destroy(output_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (registry_)
        wl_registry_destroy(registry_);
}
