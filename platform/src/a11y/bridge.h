// SPDX-License-Identifier: MIT
// The accessibility bridge module's side of the seam (platform/a11y,
// vantric-a11y.so): loaded after the first frame, when the desktop may want
// it. It asks the session bus whether accessibility is on, and only then
// starts the AT-SPI bridge over the tree (tree.h).
#pragma once

#include "a11y/tree.h"

#include <poll.h>

#include <span>
#include <string>
#include <vector>

namespace plat::a11y {

class Bridge {
public:
    virtual ~Bridge() = default;
    // Its D-Bus connections in the layer's one wait (internal.h, WaitSource):
    // GLib's main context prepared and queried, then checked and dispatched.
    virtual int prepare(std::vector<pollfd>& fds) = 0;
    virtual void dispatch(std::span<const pollfd> fds) = 0;
    // Tells the screen reader what changed (tree.h, changes()).
    virtual void emit(const Event& event) = 0;
};

// What the module calls back: the tree (tree.h), as a declared table, not
// the program's symbols.
struct TreeCalls {
    Node (*app)();
    bool (*exists)(const Node&);
    Node (*parent)(const Node&);
    std::vector<Node> (*children)(const Node&);
    int (*index_in_parent)(const Node&);
    bool (*describe)(const Node&, Info*);
    std::vector<Action> (*actions)(const Node&);
    bool (*do_action)(const Node&, int);
    bool (*extents)(const Node&, RECT* onScreen, RECT* inWindow);
};

// The module's one entry: the bridge; null with *why empty where
// accessibility is off (no session bus, no accessibility bus, switched off),
// null with *why set where it is on and the bridge could not start.
using BridgeEntry = Bridge* (*)(const TreeCalls* tree, std::string* why);
inline constexpr const char* kBridgeEntry = "vantric_a11y_open";
inline constexpr const char* kBridgeModule = "vantric-a11y.so";

} // namespace plat::a11y
