// SPDX-License-Identifier: MIT
// Input keeps its order. The menu takes its keys and clicks as the records
// are handled, not as messages: were they handled on arrival, Alt+H read
// behind a drag's last moves would open the menu (taking the capture) before
// the view saw those moves. So an input record is handled only once the
// input before it has left the queue, or when it is a move that may replace
// the move waiting last; until then it is held here, in order.
#include "core.h"
#include "core/state.h"
#include "input.h"

namespace plat::core {

namespace {

bool is_input(const InputEvent& e) {
    return e.kind == InputEvent::kKey || e.kind == InputEvent::kButton ||
           e.kind == InputEvent::kMotion || e.kind == InputEvent::kPressLost;
}

bool goes_now(const InputEvent& e, bool allInput) {
    return allInput || !input_queued() || (e.kind == InputEvent::kMotion && move_queued_last());
}

void hold(std::deque<InputEvent>& held, const InputEvent& e) {
    // Moves held back merge as queued moves do: only where the pointer went counts.
    if (e.kind == InputEvent::kMotion && !held.empty()) {
        const InputEvent& last = held.back();
        if (last.kind == InputEvent::kMotion && last.window == e.window && last.popup == e.popup &&
            last.pointer.held == e.pointer.held) {
            held.back() = e;
            return;
        }
    }
    held.push_back(e);
}

} // namespace

void hand_over_held(bool allInput) {
    std::deque<InputEvent>& held = state().events.held;
    while (!held.empty() && goes_now(held.front(), allInput)) {
        InputEvent e = std::move(held.front());
        held.pop_front();
        handle_input(e);
    }
}

void take_input(const InputEvent& e, bool allInput) {
    std::deque<InputEvent>& held = state().events.held;
    if (is_input(e) && (!held.empty() || !goes_now(e, allInput)))
        hold(held, e);
    else
        handle_input(e);
}

} // namespace plat::core
