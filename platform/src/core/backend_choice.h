// SPDX-License-Identifier: MIT
// Which window system the layer talks to: the rule PlatformOpenDisplay
// follows, and the Wayland backend module's entry. Pure, for the tests.
#pragma once

#include <string>
#include <vector>

namespace plat {

class Backend;

enum class BackendKind { X11, Wayland };

// Whether a set WAYLAND_DISPLAY chooses Wayland when nothing forces a
// backend: on since the programs' end-to-end cases pass on both. Off, X11
// is chosen, and Wayland is only what is tried when X11 cannot connect.
inline constexpr bool kWaylandByDefault = true;

// The backends to try, in order, from $VANTRIC_BACKEND ("x11" or "wayland"
// forces which comes first; anything else chooses nothing) and
// $WAYLAND_DISPLAY (null or empty: unset). X11 is always tried; Wayland
// when forced or named.
std::vector<BackendKind> backends_to_try(const char* forced, const char* waylandDisplay);

// The one line for neither connecting: what each said, in the order tried.
std::string no_display_line(const std::string& program, const std::string& displayName,
                            const std::string& firstWhy, const std::string& secondWhy);

// The module (vantric-wayland.so) exports this, named kWaylandEntry: the
// backend, or null with *why set.
using WaylandEntry = Backend* (*)(const char* program, std::string* why);
inline constexpr const char* kWaylandEntry = "vantric_wayland_open";
inline constexpr const char* kWaylandModule = "vantric-wayland.so";

} // namespace plat
