// SPDX-License-Identifier: MIT
// Input as a backend reports it, before the core makes messages of it: one
// record per thing that happened to one of our windows. Keys are the
// backends' shared key records (keys/key_record.h).
#pragma once

#include "key_record.h"
#include "platform/platform.h"

#include <cstdint>

namespace plat {

// What a pointer record reports held: before the event, as X does. The
// bits are the messages' own, so a record's keys need no mapping.
enum HeldInput : unsigned {
    kShiftHeld = MK_SHIFT,
    kCtrlHeld = MK_CONTROL,
    kLeftHeld = MK_LBUTTON,
    kMiddleHeld = MK_MBUTTON,
    kRightHeld = MK_RBUTTON,
};
// Buttons in X's numbering, which Wayland's evdev codes map onto.
enum PointerButton : int {
    kLeftButton = 1,
    kMiddleButton = 2,
    kRightButton = 3,
    kWheelUp = 4,
    kWheelDown = 5,
};

// A menu popup's surface, as the backend numbers it (a popup is not a
// window of the layer's); 0: none.
using PopupId = std::uint32_t;

struct PointerInput {
    bool press = false;       // kButton: pressed, else released
    int button = 0;           // kButton: a PointerButton (others are ignored)
    int x = 0, y = 0;         // in the surface, a window's menu strip included
    int rootX = 0, rootY = 0; // on the screen
    unsigned held = 0;        // HeldInput bits
};

struct InputEvent {
    enum Kind {
        kExpose,    // area: a part of the surface to draw again
        kConfigure, // width, height: a top-level window's new size (never one older than our
                    // request)
        kMapped,    // a top-level window is on the screen
        kDestroyed, // another client destroyed a top-level window
        kClose,     // the close box
        kFocusIn,   // a top-level window got the keyboard
        kFocusOut,
        kFramed, // area: the widths (left, top, right, bottom) of the frame the window
                 // manager put around a top-level window
        kButton,
        kMotion,
        kKey,
        kPressLost, // the window system ended a press without its release (a touch
                    // cancelled): the capture ends as when another takes it
    };
    Kind kind = kExpose;
    HWND window = nullptr; // where it happened; null when the surface is not a window's
    PopupId popup = 0;     // or the menu popup it happened in (window null)
    RECT area{};
    int width = 0, height = 0;
    DWORD time = 0; // kButton, kMotion, kKey: the window system's, in milliseconds
    PointerInput pointer;
    keys::KeyRecord key;
};

namespace core {
// A record as the backend reads it (core/events.cpp). Input (keys, buttons,
// motion) is handled only once the input before it has left the queue, or,
// for a motion, when it may replace the move that waits last; until then it
// is held, in order, unless `allInput`. Other records are handled at once.
void take_input(const InputEvent& event, bool allInput);
// Offers a record to the input hooks (the menu), then makes messages of it.
void handle_input(const InputEvent& event);
} // namespace core

} // namespace plat
