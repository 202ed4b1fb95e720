// SPDX-License-Identifier: MIT
// Whether a keysym is a modifier key's (Shift, Ctrl, Alt, the locks, the
// level and group switches): such keys change what other keys mean and are
// never menu keys themselves. Keysyms are one vocabulary for X and xkbcommon.
#pragma once

#include <cstdint>

namespace plat::keys {

constexpr bool is_modifier_keysym(std::uint32_t sym) {
    constexpr std::uint32_t kShiftL = 0xFFE1, kHyperR = 0xFFEE;         // the modifier keys
    constexpr std::uint32_t kIsoLock = 0xFE01, kIsoLevel5Lock = 0xFE13; // level and group locks
    constexpr std::uint32_t kModeSwitch = 0xFF7E, kNumLock = 0xFF7F;
    return (sym >= kShiftL && sym <= kHyperR) || (sym >= kIsoLock && sym <= kIsoLevel5Lock) ||
           sym == kModeSwitch || sym == kNumLock;
}

} // namespace plat::keys
