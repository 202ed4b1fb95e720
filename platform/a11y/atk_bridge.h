// SPDX-License-Identifier: MIT
// The bridge over ATK: the tree's objects, the AT-SPI bridge (at-spi2-atk,
// loaded here only when accessibility is on) and GLib's context in the
// layer's wait.
#pragma once

#include "a11y/bridge.h"

#include <memory>
#include <string>

namespace plat::a11y::atk {

// Null with *why empty where accessibility is off; with *why set where the
// AT-SPI bridge could not start.
std::unique_ptr<Bridge> open_bridge(const TreeCalls& tree, std::string* why);

} // namespace plat::a11y::atk
