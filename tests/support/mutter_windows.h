// SPDX-License-Identifier: MIT
// Windows found in a picture of mutter's monitor, where mutter lists none to
// other clients: a window there is a libdecor frame (mutter draws no
// decorations for Wayland clients), whose title bar (libdecor's cairo
// plugin: one flat colour, active or not, square corners, as wide as the
// window) sits on its content. Below the title bar the content runs down to
// the desktop, which shows around windows as itself or darkened by their
// shadows (each channel scaled alike), or to another window's title bar.
#pragma once

#include "xdriver.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct DecoratedWindow {
    XRect title;   // libdecor's title bar
    XRect content; // the client's surface below it
    bool active;   // the title bar drawn as the keyboard's window
};

// libdecor's cairo plugin's title bar colours.
constexpr std::uint32_t kActiveTitle = 0x080706, kInactiveTitle = 0x303030;

// Windows top to bottom of the picture; `desktop` is a picture of the same
// size with no window on it.
std::vector<DecoratedWindow> FindDecoratedWindows(const std::vector<std::uint32_t>& picture,
                                                  const std::vector<std::uint32_t>& desktop,
                                                  int width, int height);

} // namespace testsupport
