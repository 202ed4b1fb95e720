// SPDX-License-Identifier: MIT
// Events, told from what the tree shows now against what it showed at the
// last look (before each wait, and each time the loop reads what is
// pending): so no part has to say when it changes something, and a change
// made and undone between two looks is no news. In the order a screen reader
// follows: windows come and go, the active one changes, names and states
// change, then the focus moves.
#include "a11y/state.h"

#include <algorithm>

namespace plat::a11y {

namespace {

using Kind = Node::Kind;

bool contains(const std::vector<HWND>& list, HWND w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

void look(const Node& n, Seen& now) {
    Info info;
    if (!describe(n, &info))
        return;
    now.names[n] = info.name;
    now.states[n] = info.states;
    for (const Node& c : children(n))
        look(c, now);
}

void windows_changed(const Seen& was, const Seen& now, std::vector<Event>& out) {
    for (HWND w : was.windows)
        if (!contains(now.windows, w)) {
            out.push_back({Event::Kind::kWindowDestroyed, {Kind::kWindow, w}});
            out.push_back({Event::Kind::kChildRemoved, {Kind::kWindow, w}, app()});
        }
    for (size_t i = 0; i < now.windows.size(); ++i)
        if (!contains(was.windows, now.windows[i])) {
            Node n{Kind::kWindow, now.windows[i]};
            out.push_back({Event::Kind::kChildAdded, n, app(), static_cast<int>(i)});
            out.push_back({Event::Kind::kWindowCreated, n});
        }
    if (was.active != now.active) {
        if (was.active && IsWindow(was.active))
            out.push_back({Event::Kind::kDeactivated, {Kind::kWindow, was.active}});
        if (now.active)
            out.push_back({Event::Kind::kActivated, {Kind::kWindow, now.active}});
    }
}

void objects_changed(const Seen& was, const Seen& now, std::vector<Event>& out) {
    for (const auto& [n, name] : now.names) {
        auto old = was.names.find(n);
        if (old != was.names.end() && old->second != name)
            out.push_back({Event::Kind::kNameChanged, n});
    }
    for (const auto& [n, states] : now.states) {
        auto old = was.states.find(n);
        if (old == was.states.end())
            continue;
        for (StateBit bit : kAllStates)
            if ((old->second ^ states) & bit && bit != kFocused)
                out.push_back({Event::Kind::kStateChanged, n, {}, -1, bit, (states & bit) != 0});
    }
}

void focus_changed(const Seen& was, const Seen& now, std::vector<Event>& out) {
    if (was.focus == now.focus)
        return;
    if (was.focus.kind != Kind::kNone && exists(was.focus))
        out.push_back({Event::Kind::kStateChanged, was.focus, {}, -1, kFocused, false});
    if (now.focus.kind != Kind::kNone) {
        out.push_back({Event::Kind::kStateChanged, now.focus, {}, -1, kFocused, true});
        out.push_back({Event::Kind::kFocus, now.focus});
    }
}

} // namespace

std::vector<Event> changes() {
    Seen now;
    for (const Node& w : children(app()))
        now.windows.push_back(w.window);
    now.active = GetActiveWindow();
    now.focus = focus_node();
    look(app(), now);
    Seen& was = state().seen;
    std::vector<Event> out;
    windows_changed(was, now, out);
    objects_changed(was, now, out);
    focus_changed(was, now, out);
    was = std::move(now);
    return out;
}

} // namespace plat::a11y
