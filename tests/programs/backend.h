// SPDX-License-Identifier: MIT
// The display systems an end-to-end case runs on, one row each: X11 on the
// test main's Xvfb, Wayland on one headless sway for the test program, and
// KWin on one headless kwin, and Mutter (GNOME's compositor, headless)
// likewise, each compositor started when a row of its own first needs it
// (where the Wayland packages, and for kwin and mutter theirs, are; mutter's
// rows only where VANTRIC_E2E_MUTTER says: not in the sanitizer build).
#pragma once

// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "driver.h"

#include <memory>
#include <string>
#include <vector>

namespace programs {

enum class Backend { X11, Wayland, KWin, Mutter };

std::vector<Backend> AllBackends(); // X11, Wayland on sway, and KWin
// Those where the menus take keys, which Program::settle and the cases
// that open menus by keys need: not kwin yet, where a new window does not
// always take the keys sent to it (docs/wayland.md, the kwin section).
std::vector<Backend> MenuKeyBackends();
bool TakesMenuKeys(Backend backend);
std::string BackendName(Backend backend);
void PrintTo(Backend backend, std::ostream* os);

// A driver on the backend's display; null (with a failure) if it did not start.
std::unique_ptr<testsupport::Driver> MakeDriver(Backend backend);

} // namespace programs
