// SPDX-License-Identifier: MIT
// What the accessibility part keeps for one display connection: the bridge
// once started, what the tree showed at the last look (for the events), and
// the actions waiting for the program's loop. It goes first when the session
// ends.
#pragma once

#include "a11y/bridge.h"
#include "session.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::a11y {

// What the events are told from: the tree as it was at the last look.
struct Seen {
    std::vector<HWND> windows; // top-level windows shown, in order
    std::map<Node, std::string> names;
    std::map<Node, std::uint32_t> states;
    Node focus;
    HWND active = nullptr;
};

struct State : PartState {
    static constexpr Session::Part kPart = Session::kA11y;

    bool firstFrame = false; // the first frame is out: the bridge may start
    bool tried = false;      // it was started, or found not wanted
    std::unique_ptr<Bridge> bridge;
    bool serving = false; // inside the bridge's dispatch
    Seen seen;
    std::vector<std::pair<Node, int>> pending; // actions asked for: node, index
};

inline State& state() {
    return session().state<State>();
}

} // namespace plat::a11y
