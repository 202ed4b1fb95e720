// SPDX-License-Identifier: MIT
// A key press or release as a backend reads it, before the core turns it
// into messages: what the X11 backend takes from an X key event, and what
// the Wayland backend takes from wl_keyboard through xkbcommon. No window
// system types, so one translation serves both.
#pragma once

#include <cstdint>
#include <string>

namespace plat::keys {

struct KeyRecord {
    bool press = false;
    std::uint32_t plain = 0; // keysym without modifiers, by plain_keysym's rule
    std::uint32_t sym = 0;   // keysym with the modifiers held (Shift, AltGr, Lock)
    std::string text;        // UTF-8 text of that keysym; Ctrl+letter a control character
    unsigned scanCode = 0;   // the evdev code (an X keycode less 8)
    bool alt = false;        // held before this key, as X's event state says
    bool ctrl = false;
    bool shift = false;

    bool operator==(const KeyRecord&) const = default;
};

} // namespace plat::keys
