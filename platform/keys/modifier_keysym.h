// SPDX-License-Identifier: MIT
// Whether a keysym is a modifier key's (Shift, Ctrl, Alt, the locks, the
// level and group switches): such keys change what other keys mean and are
// never menu keys themselves. Keysyms are one vocabulary for X and xkbcommon.
#pragma once

#include "keysyms.h"

#include <cstdint>

namespace plat::keys {

constexpr bool is_modifier_keysym(std::uint32_t sym) {
    return (sym >= kShiftL && sym <= kHyperR) || (sym >= kIsoLock && sym <= kIsoLevel5Lock) ||
           sym == kModeSwitch || sym == kNumLock;
}

} // namespace plat::keys
