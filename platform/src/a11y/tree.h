// SPDX-License-Identifier: MIT
// The accessible tree, written once for every backend: what a screen reader
// is told about the program's windows, menus, dialogs and message boxes. It
// reads the core's windows and the ui part's menus and dialogs as they are
// at each call; nothing here knows ATK. The bridge module (platform/a11y)
// shows it over AT-SPI and calls these functions back (the programs export
// the plat:: symbols).
#pragma once

#include "internal.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::a11y {

// One object of the tree, by what it stands for; it stays the same object
// while that exists, and is gone (exists() false) with it.
struct Node {
    enum class Kind : std::uint8_t { kNone, kApp, kWindow, kMenuBar, kMenu, kItem };
    Kind kind = Kind::kNone;
    HWND window = nullptr; // the window; for the menu's parts, the frame
    int menu = -1;         // the bar title's index
    int item = -1;         // the item's index in its menu
    auto operator<=>(const Node&) const = default;
};

enum class Role : std::uint8_t {
    kApplication,
    kFrame,
    kDialog,
    kAlert,
    kMenuBar,
    kMenu,
    kMenuItem,
    kSeparator,
    kCanvas,
    kLabel,
    kImage,
    kPushButton,
};

// States, as bits.
enum StateBit : std::uint32_t {
    kEnabled = 1u << 0, // enabled and sensitive
    kFocusable = 1u << 1,
    kFocused = 1u << 2,
    kShowing = 1u << 3, // showing and visible
    kActive = 1u << 4,  // the active window
    kModal = 1u << 5,
    kSelectable = 1u << 6,
    kSelected = 1u << 7, // the open menu, the lit item
    kDefault = 1u << 8,  // the default button
};
inline constexpr StateBit kAllStates[] = {kEnabled, kFocusable,  kFocused,  kShowing, kActive,
                                          kModal,   kSelectable, kSelected, kDefault};

struct Info {
    Role role = Role::kApplication;
    std::string name; // UTF-8, without '&' marks
    std::uint32_t states = 0;
};

Node app();
bool exists(const Node& node);
Node parent(const Node& node); // the app's: none
std::vector<Node> children(const Node& node);
int index_in_parent(const Node& node);       // -1 when gone
bool describe(const Node& node, Info* info); // false when gone
// What has the focus: an open menu's lit item (or the menu while none is
// lit), else the focus window, else the active window; kNone for nothing.
Node focus_node();

// --- actions (actions.cpp) ---
struct Action {
    std::string name; // "click"
    std::string keys; // ATK's "mnemonic;sequence;shortcut"
};
std::vector<Action> actions(const Node& node);
// Answered at once, carried out from the program's own loop afterwards
// (run_pending_actions): a command may run a modal loop, and the screen
// reader's call must not wait for it. False: it cannot be done now.
bool do_action(const Node& node, int index);
void run_pending_actions();

// --- where things are (extents.cpp) ---
// On the screen and in the top-level window; false for what is not shown.
// On Wayland the screen is the window: the compositor tells no positions.
bool extents(const Node& node, RECT* onScreen, RECT* inWindow);

// --- events (events.cpp) ---
struct Event {
    enum class Kind : std::uint8_t {
        kChildAdded,   // node added to parent at index
        kChildRemoved, // node gone from parent
        kWindowCreated,
        kWindowDestroyed,
        kActivated,
        kDeactivated,
        kNameChanged,
        kStateChanged, // state bit `state` now `on`
        kFocus,        // node has the focus
    };
    Kind kind;
    Node node;
    Node parent{};
    int index = -1;
    std::uint32_t state = 0;
    bool on = false;
};
// What changed since the last call, from what the tree shows now.
std::vector<Event> changes();

} // namespace plat::a11y
