// SPDX-License-Identifier: MIT
// The keysyms the neutral parts name (virtual-key codes, the menu's keys),
// as numbers: X and xkbcommon share the one vocabulary, and no part outside
// a backend needs a window system's header for it.
#pragma once

#include <cstdint>

namespace plat::keys {

// Latin-1: a keysym is the character's code.
constexpr std::uint32_t kSpace = 0x20, kApostrophe = 0x27, kComma = 0x2C, kMinus = 0x2D,
                        kPeriod = 0x2E, kSlash = 0x2F, k0 = 0x30, k9 = 0x39, kSemicolon = 0x3B,
                        kEqual = 0x3D, kA = 0x41, kZ = 0x5A, kBracketLeft = 0x5B, kBackslash = 0x5C,
                        kBracketRight = 0x5D, kGrave = 0x60, kLowerA = 0x61, kLowerZ = 0x7A;

// TTY functions, cursor movement, editing.
constexpr std::uint32_t kBackSpace = 0xFF08, kTab = 0xFF09, kReturn = 0xFF0D, kPause = 0xFF13,
                        kEscape = 0xFF1B, kDelete = 0xFFFF, kHome = 0xFF50, kLeft = 0xFF51,
                        kUp = 0xFF52, kRight = 0xFF53, kDown = 0xFF54, kPrior = 0xFF55,
                        kNext = 0xFF56, kEnd = 0xFF57, kInsert = 0xFF63, kIsoLeftTab = 0xFE20;

// The keypad and the function keys.
constexpr std::uint32_t kKpEnter = 0xFF8D, kKpMultiply = 0xFFAA, kKpAdd = 0xFFAB,
                        kKpSubtract = 0xFFAD, kKpDecimal = 0xFFAE, kKpDivide = 0xFFAF,
                        kKp0 = 0xFFB0, kKp9 = 0xFFB9, kF1 = 0xFFBE, kF10 = 0xFFC7, kF24 = 0xFFD5;

// Modifiers, and the level and group switches.
constexpr std::uint32_t kShiftL = 0xFFE1, kShiftR = 0xFFE2, kControlL = 0xFFE3, kControlR = 0xFFE4,
                        kCapsLock = 0xFFE5, kMetaL = 0xFFE7, kMetaR = 0xFFE8, kAltL = 0xFFE9,
                        kAltR = 0xFFEA, kHyperR = 0xFFEE, kIsoLock = 0xFE01,
                        kIsoLevel5Lock = 0xFE13, kModeSwitch = 0xFF7E, kNumLock = 0xFF7F;

} // namespace plat::keys
