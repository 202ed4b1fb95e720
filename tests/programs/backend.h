// SPDX-License-Identifier: MIT
// The display systems an end-to-end case runs on, one row each: X11 on the
// test main's Xvfb, Wayland on one headless sway for the test program, and
// Mutter (GNOME's compositor, headless) likewise, each started when a row
// first needs it (where the Wayland packages, and for mutter GIO and
// PipeWire's, are; mutter's rows only where VANTRIC_E2E_MUTTER says: not in
// the sanitizer build).
#pragma once

// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "driver.h"

#include <memory>
#include <string>
#include <vector>

namespace programs {

enum class Backend { X11, Wayland, Mutter };

std::vector<Backend> AllBackends(); // X11, and Wayland on sway
// With mutter too, for the suites whose every case mutter allows (the
// cube's); the Shell and Triangle cases run there by wayland_mutter_test's
// own cases instead (see docs/wayland.md).
std::vector<Backend> BackendsWithMutter();
std::string BackendName(Backend backend);
void PrintTo(Backend backend, std::ostream* os);

// A driver on the backend's display; null (with a failure) if it did not start.
std::unique_ptr<testsupport::Driver> MakeDriver(Backend backend);

} // namespace programs
