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
#include "virtual_pointer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

// The steps of the command line, on a pointer of its own.
int run(wl_display* display, int argc, char** argv) {
    VirtualPointer vp(display);
    if (!vp.ok())
        return fail(vp.error().c_str());
    zwlr_virtual_pointer_v1* pointer = vp.pointer();
    const int width = vp.width(), height = vp.height();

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
                pointer, ++time, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        } else if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            long x = std::strtol(argv[i + 1], nullptr, 10),
                 y = std::strtol(argv[i + 2], nullptr, 10);
            if (x < 0 || y < 0 || x > width || y > height)
                return fail("a move outside the output");
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, ++time, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                static_cast<uint32_t>(width), static_cast<uint32_t>(height));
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
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot connect to the Wayland compositor");
    int status = run(display, argc, argv);
    wl_display_disconnect(display);
    return status;
}
