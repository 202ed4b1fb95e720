// SPDX-License-Identifier: MIT
// Input as a backend reports it, before the core makes messages of it. Keys
// are named by keysyms, the numbering X and xkbcommon share.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace plat {

struct KeyInput {
    bool press = false;
    unsigned code = 0;       // the key's code (evdev + 8, as X and xkbcommon number keys)
    std::uint32_t plain = 0; // unshifted, in the active layout; Latin where that has none
    std::uint32_t sym = 0;   // with the modifiers held
    char text[16] = {};      // what the press types, as the window system gives it
    int length = 0;
    bool alt = false, ctrl = false;
    DWORD time = 0;
};

} // namespace plat
