// SPDX-License-Identifier: MIT
// The Wayland backend module's one entry, looked up by name when the layer
// chooses Wayland (core/connection.cpp). Everything else it calls of the
// layer's resolves against the program, which exports the plat:: symbols.
#include "wayland_backend.h"

#include "core/backend_choice.h"

#include <type_traits>

// The module's one visible symbol: everything else is built hidden.
extern "C" __attribute__((visibility("default"))) plat::Backend*
vantric_wayland_open(const char* program, std::string* why) {
    return plat::wl::WaylandBackend::open(program, why).release();
}

static_assert(std::is_same_v<decltype(&vantric_wayland_open), plat::WaylandEntry>);
