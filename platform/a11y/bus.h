// SPDX-License-Identifier: MIT
// Whether the desktop wants accessibility: the session bus's org.a11y.Bus
// says so (org.a11y.Status: IsEnabled, or ScreenReaderEnabled). Where GNOME's
// toolkit-accessibility setting is present, the bus's launcher keeps
// IsEnabled to it. Asked on a private libdbus connection, closed after:
// nothing is started that is not running (no auto-start), no thread.
#pragma once

namespace plat::a11y::atk {

bool accessibility_wanted();

} // namespace plat::a11y::atk
