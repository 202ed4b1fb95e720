// SPDX-License-Identifier: MIT
// Actions: a menu's "click" opens it as its mnemonic would, an item's runs
// its command as the mouse would, a push button's presses it. The screen
// reader's call is answered at once and the action waits in the state until
// the bridge's dispatch is over (start.cpp), so a command that runs a modal
// loop never holds the call, and the loop keeps serving the bus.
//
// Key bindings are ATK's "mnemonic;sequence;shortcut": a menu's mnemonic is
// Alt with its letter, an item's its letter alone (typed with its menu open),
// the sequence the keys from the window; the default button's shortcut is
// Return.
#include "a11y/state.h"
#include "ui/state.h"
#include "utf8.h"

namespace plat::a11y {

namespace {

using Kind = Node::Kind;

std::string key_name(char32_t key) {
    std::string out;
    if (key)
        utf8::append(out, key);
    return out;
}

char32_t menu_key(const Node& n) {
    auto titles = ui::bar_titles(n.window);
    return n.menu >= 0 && n.menu < static_cast<int>(titles.size())
               ? titles[static_cast<size_t>(n.menu)].label.key
               : 0;
}

std::string menu_keys(const Node& n) {
    char32_t key = menu_key(n);
    std::string mnemonic = key ? "<Alt>" + key_name(key) : "";
    return mnemonic + ";" + mnemonic + ";";
}

std::string item_keys(const Node& n) {
    const res::MenuItem& menu = *ui::bar_titles(n.window)[static_cast<size_t>(n.menu)].item;
    char32_t key = ui::parse_label(menu.children[static_cast<size_t>(n.item)].text).key;
    char32_t title = menu_key(n);
    std::string mnemonic = key_name(key);
    std::string sequence = key && title ? "<Alt>" + key_name(title) + ":" + mnemonic : "";
    return mnemonic + ";" + sequence + ";";
}

bool clickable(const Node& n, Info* info) {
    if (!describe(n, info))
        return false;
    return info->role == Role::kMenu || info->role == Role::kMenuItem ||
           info->role == Role::kPushButton;
}

// The window a click would go to takes input now: it and its parents up to
// its top-level window are enabled and shown (a modal dialog's owner is not).
bool takes_input(HWND w) {
    for (HWND h = w; h; h = h == top_level_of(h) ? nullptr : GetParent(h))
        if (!IsWindowEnabled(h) || !IsWindowVisible(h))
            return false;
    return w != nullptr;
}

void run(const Node& n) {
    if (!exists(n))
        return;
    switch (n.kind) {
    case Kind::kMenu:
        ui::open_menu_title(n.window, n.menu);
        break;
    case Kind::kItem:
        ui::choose_menu_item(n.window, n.menu, n.item);
        break;
    case Kind::kWindow:
        if (takes_input(n.window))
            ui::press_button(GetParent(n.window),
                             static_cast<int>(GetWindowLongPtr(n.window, GWLP_ID)));
        break;
    default:
        break;
    }
}

} // namespace

std::vector<Action> actions(const Node& n) {
    Info info;
    if (!clickable(n, &info))
        return {};
    switch (info.role) {
    case Role::kMenu:
        return {{"click", menu_keys(n)}};
    case Role::kMenuItem:
        return {{"click", item_keys(n)}};
    default:
        return {{"click", info.states & kDefault ? ";;Return" : ";;"}};
    }
}

bool do_action(const Node& n, int index) {
    Info info;
    if (index != 0 || !clickable(n, &info) || !(info.states & kEnabled) || !takes_input(n.window))
        return false;
    state().pending.emplace_back(n, index);
    return true;
}

void run_pending_actions() {
    State& s = state();
    while (!s.pending.empty()) {
        Node n = s.pending.front().first;
        s.pending.erase(s.pending.begin());
        run(n);
    }
}

} // namespace plat::a11y
