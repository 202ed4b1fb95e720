// SPDX-License-Identifier: MIT
// The ATK objects that show the tree (a11y/tree.h): one per node, made when
// the bridge first asks for it and kept until the node is gone. Each answers
// from the tree at the time of the call; a node that went answers as
// defunct. Top-level windows implement AtkWindow, for its signals.
#pragma once

#include "a11y/bridge.h"

#include <atk/atk.h>

#include <map>

namespace plat::a11y::atk {

class Objects {
public:
    explicit Objects(const TreeCalls& tree);
    ~Objects();
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;

    const TreeCalls& tree;
    AtkObject* root() { return root_; }
    // The node's object (the cache keeps the reference); null for kNone.
    AtkObject* object_for(const Node& node);
    // The object, if one was made.
    AtkObject* made(const Node& node);
    // Objects whose nodes are gone are marked defunct and dropped.
    void drop_gone();

private:
    AtkObject* root_;
    std::map<Node, AtkObject*> objects_;
};

// The ATK states a state bit stands for (one or two; ATK_STATE_INVALID for none).
struct AtkStates {
    AtkStateType types[2];
};
AtkStates atk_states(StateBit bit);

// The one Objects while the bridge runs, for ATK's global root (AtkUtil has
// no user data): set by the bridge.
void set_current(Objects* objects);

} // namespace plat::a11y::atk
