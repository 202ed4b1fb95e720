// SPDX-License-Identifier: MIT
// The accessibility bridge module's one entry, looked up by name after the
// first frame (a11y/start.cpp). It reaches the tree only through the table
// the layer hands it.
#include "atk_bridge.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) plat::a11y::Bridge*
vantric_a11y_open(const plat::a11y::TreeCalls* tree, std::string* why) {
    return plat::a11y::atk::open_bridge(*tree, why).release();
}

static_assert(std::is_same_v<decltype(&vantric_a11y_open), plat::a11y::BridgeEntry>);
