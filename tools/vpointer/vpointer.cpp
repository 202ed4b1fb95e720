// SPDX-License-Identifier: MIT
// Sends pointer input to the Wayland compositor in WAYLAND_DISPLAY through a
// virtual pointer, in output pixels (the first output's mode gives the
// extent), and returns once the compositor has taken all of it:
//
//   vpointer move <x> <y> | press <button> | release <button> | wheel <steps> |
//            scroll <units> | park ...
//   vpointer hold
//
// button: left, right or middle. wheel turns the wheel by whole steps,
// towards the user (down) when positive; scroll by units, smoothly, as a
// touchpad does, with no steps. park moves to the output's bottom-right
// corner, where the cursor (which screenshots include) is out of the way.
// Each step is one pointer frame. A seat
// offers clients a wl_pointer only while it has a pointer device, and a
// client that binds it late misses the input before; `hold` keeps a device
// on the seat until it is killed or the compositor goes, so clients have
// their wl_pointer before any input is sent.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct State {
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    int32_t width = 0, height = 0;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* s = static_cast<State*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !s->seat)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !s->output)
        s->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        s->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

void geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}
void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* s = static_cast<State*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        s->width = width;
        s->height = height;
    }
}
void done(void*, wl_output*) {}
void scale(void*, wl_output*, int32_t) {}
void name(void*, wl_output*, const char*) {}
void description(void*, wl_output*, const char*) {}
const wl_output_listener kOutput = {geometry, mode, done, scale, name, description};

// Linux input event codes, as wl_pointer carries them.
bool button_code(const char* name, uint32_t& code) {
    const struct {
        const char* name;
        uint32_t code;
    } buttons[] = {{"left", 0x110}, {"right", 0x111}, {"middle", 0x112}};
    for (const auto& b : buttons)
        if (std::strcmp(name, b.name) == 0) {
            code = b.code;
            return true;
        }
    return false;
}

int fail(const char* what) {
    std::fprintf(stderr, "vpointer: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot connect to the Wayland compositor");
    State s;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &s);
    wl_display_roundtrip(display);
    if (!s.manager || !s.output)
        return fail("the compositor offers no virtual pointer or no output");
    wl_output_add_listener(s.output, &kOutput, &s);
    wl_display_roundtrip(display);
    if (s.width <= 0 || s.height <= 0)
        return fail("the output has no current mode");
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.manager, s.seat);

    if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
        while (wl_display_dispatch(display) >= 0) {
        }
        return 0;
    }

    uint32_t time = 0; // only the order matters to the receiving client
    for (int i = 1; i < argc; ++i) {
        uint32_t code = 0;
        if (std::strcmp(argv[i], "park") == 0) {
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, ++time, static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height),
                static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height));
        } else if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            long x = std::strtol(argv[i + 1], nullptr, 10),
                 y = std::strtol(argv[i + 2], nullptr, 10);
            if (x < 0 || y < 0 || x > s.width || y > s.height)
                return fail("a move outside the output");
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, ++time, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height));
            i += 2;
        } else if ((std::strcmp(argv[i], "press") == 0 || std::strcmp(argv[i], "release") == 0) &&
                   i + 1 < argc && button_code(argv[i + 1], code)) {
            zwlr_virtual_pointer_v1_button(pointer, ++time, code,
                                           argv[i][0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                             : WL_POINTER_BUTTON_STATE_RELEASED);
            i += 1;
        } else if (std::strcmp(argv[i], "wheel") == 0 && i + 1 < argc) {
            auto steps = static_cast<int32_t>(std::strtol(argv[i + 1], nullptr, 10));
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
            // 15 units a step, as libinput reports a common wheel's.
            zwlr_virtual_pointer_v1_axis_discrete(pointer, ++time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int(15 * steps), steps);
            i += 1;
        } else if (std::strcmp(argv[i], "scroll") == 0 && i + 1 < argc) {
            auto units = static_cast<int>(std::strtol(argv[i + 1], nullptr, 10));
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_FINGER);
            zwlr_virtual_pointer_v1_axis(pointer, ++time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                         wl_fixed_from_int(units));
            i += 1;
        } else {
            return fail("usage: vpointer move <x> <y> | press <button> | release <button> | "
                        "wheel <steps> | scroll <units> | park ...");
        }
        zwlr_virtual_pointer_v1_frame(pointer);
    }
    // Done once the compositor has answered: it has handled every request.
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_manager_v1_destroy(s.manager);
    wl_output_destroy(s.output);
    if (s.seat)
        wl_seat_destroy(s.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
