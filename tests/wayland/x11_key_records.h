// SPDX-License-Identifier: MIT
// The X11 backend's key records of real keys, for the Wayland tests to hold
// theirs to: XTest keys in a layout set by setxkbmap on the shared Xvfb, as
// the layer's display reads them (plat::x11::key_record).
#pragma once

#include "key_record.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace keytest {

using plat::keys::KeyRecord;

// Keys held in order, then released in reverse, as evdev codes.
using Chord = std::vector<std::uint32_t>;
// A key event: an evdev code, pressed or released.
using KeyEvents = std::vector<std::pair<std::uint32_t, bool>>;

struct Layout {
    const char* layouts; // as setxkbmap -layout takes them
    unsigned group;      // the locked one
};

// One line a record, for a readable difference.
std::string Describe(const std::vector<KeyRecord>& records);
// The order of key events chords make.
KeyEvents Events(const std::vector<Chord>& chords);
// The records the X11 backend makes of these key events in this layout.
std::vector<KeyRecord> X11Records(const Layout& layout, const KeyEvents& events);
// A modifier key's own record (a compositor's virtual keyboard may send none).
bool IsModifierRecord(const KeyRecord& r);

} // namespace keytest
