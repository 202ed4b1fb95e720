// SPDX-License-Identifier: MIT
// What the core part keeps for one display connection, inside the session:
// it goes with the connection, so a new one (which may reuse X window ids)
// never sees an old window, message, held record or key.
#pragma once

#include "core.h"
#include "session.h"

#include <bitset>
#include <cstddef>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace plat::core {

struct State : PartState {
    static constexpr Session::Part kPart = Session::kCore;

    struct Windows { // window.cpp
        WindowTable table;
        int placed = 0; // top-level windows placed by default, for cascading
    } windows;

    struct Queue { // queue.cpp
        std::deque<MSG> messages;
        bool quit = false;
        int quitCode = 0;
        // The window list of each nesting level of the loops (a handler may
        // run a loop of its own), kept so that a running loop allocates
        // nothing. A deque: a new level never moves the lists the outer
        // levels are walking.
        std::deque<std::vector<HWND>> windowLists;
        std::size_t windowListDepth = 0;
    } queue;

    struct Events { // events.cpp
        POINT pointer{0, 0};
        bool stripPress = false;     // a button went down in a menu strip and is not yet up
        std::deque<InputEvent> held; // input read ahead of the queue (held_input.cpp)
    } events;

    struct Keys { // keyboard.cpp
        struct PendingChar {
            DWORD time;
            unsigned scanCode;
            WPARAM ch;
        };
        std::deque<PendingChar> chars; // of the latest presses, oldest first
        std::bitset<256> down;         // scan codes held, for the repeat bit
    } keys;

    struct Focus { // focus.cpp
        HWND focus = nullptr;
        HWND active = nullptr;
        HWND capture = nullptr;
        bool activating = false; // inside set_active: WM_ACTIVATE must not move the focus again
    } focus;
};

inline State& state() {
    return session().state<State>();
}
// Null while no display is open: the calls that work without one find no
// window and no message.
inline State* state_if_open() {
    return open_session() ? &state() : nullptr;
}

} // namespace plat::core
