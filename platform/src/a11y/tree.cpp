// SPDX-License-Identifier: MIT
// The tree's shape, roles, names and states, read from the core's windows and
// the ui part's menus and dialogs at each call, so it is never out of date:
//
//   application (the program's name)
//     frame (its title)          menu bar > menus (titles) > items, separators
//                                the view (its document's title)
//     dialog / alert (caption)   labels, images, push buttons (template order)
//
// Only top-level windows that are shown are the application's children.
#include "a11y/state.h"
#include "ui/state.h"

namespace plat::a11y {

namespace {

using Kind = Node::Kind;

// A count of zero or below gives an empty string; without the clamp a negative one would turn into
// a huge size_t length.
std::string text_of(HWND w) {
    char buffer[1024];
    int n = GetWindowText(w, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(std::max(0, n)));
}

bool is_top(HWND w) {
    return w && top_level_of(w) == w;
}

// The window is checked first, so a node kept after its frame is gone gets an empty list, and
// index checks against that list then fail cleanly.
std::vector<ui::BarTitle> titles_of(HWND frame) {
    return IsWindow(frame) && ui::menu_of(frame) ? ui::bar_titles(frame)
                                                 : std::vector<ui::BarTitle>{};
}

// The menu (a bar title's popup) a menu or item node stands for, or null.
const res::MenuItem* menu_of_node(const Node& n) {
    // The list is local to this call, but what is returned is the item pointer held in its entry,
    // so it does not dangle when the list goes.
    auto titles = titles_of(n.window);
    if (n.menu < 0 || n.menu >= static_cast<int>(titles.size()))
        return nullptr;
    return titles[static_cast<size_t>(n.menu)].item;
}

// Indexes count separators too, so they match children() one for one: in a menu of three children,
// 0 to 2 resolve and 3 gives null.
const res::MenuItem* item_of_node(const Node& n) {
    const res::MenuItem* menu = menu_of_node(n);
    if (!menu || n.item < 0 || n.item >= static_cast<int>(menu->children.size()))
        return nullptr;
    return &menu->children[static_cast<size_t>(n.item)];
}

// The second test keeps a node without a menu index (-1) from ever counting as open.
bool menu_open(const Node& n) {
    return ui::open_title_of(n.window) == n.menu && n.menu >= 0;
}

// Leaves kFocused out: describe() adds it for windows and menu parts alike.
std::uint32_t window_states(HWND w) {
    std::uint32_t s = 0;
    if (IsWindowEnabled(w))
        s |= kEnabled;
    if (IsWindowVisible(w))
        s |= kShowing;
    if (is_top(w)) {
        s |= kFocusable;
        if (GetActiveWindow() == w)
            s |= kActive;
        if (ui::dialog_state(w))
            s |= kModal;
    } else if (ui::is_push_button(w)) {
        s |= kFocusable;
        if (ui::is_default_button(w))
            s |= kDefault;
    } else if (!ui::dialog_state(GetParent(w))) {
        // Reached for a child window that is no push button and whose parent is no dialog. Labels
        // and images in a dialog match no branch and stay unfocusable.
        s |= kFocusable; // the view
    }
    return s;
}

void describe_window(HWND w, Info* info) {
    std::string text = text_of(w);
    info->states = window_states(w);
    if (is_top(w)) {
        ui::DialogState* d = ui::dialog_state(w);
        info->role = !d ? Role::kFrame : d->messageBox ? Role::kAlert : Role::kDialog;
        info->name = text;
        return;
    }
    // The low five bits of a static control's style are its type, but a button uses its low bits
    // differently, so the push button test must come before the SS_ICON one.
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE));
    if (ui::is_push_button(w)) {
        info->role = Role::kPushButton;
        info->name = ui::parse_label(text).text;
    } else if (!ui::dialog_state(GetParent(w))) {
        info->role = Role::kCanvas;
        info->name = text;
    } else if ((style & 0x1F) == SS_ICON) {
        // The name stays empty, as describe() cleared it.
        info->role = Role::kImage;
    } else {
        info->role = Role::kLabel;
        // With SS_NOPREFIX an '&' is ordinary text, so the flag passed is false and the label is
        // not searched for a mnemonic.
        info->name = ui::parse_label(text, !(style & SS_NOPREFIX)).text;
    }
}

} // namespace

// The object with the focus: the lit item of an open menu (the open menu
// while none is lit), else the focus window, else the active window.
Node focus_node() {
    const ui::MenuTrack& t = ui::state().track;
    // Nodes compare by all four fields, so this must build exactly what children() builds. Title 1
    // with item 2 lit gives {kItem, frame, 1, 2}; with item -1 it gives {kMenu, frame, 1, -1}.
    if (t.frame && IsWindow(t.frame))
        return {t.item >= 0 ? Kind::kItem : Kind::kMenu, t.frame, t.title, t.item};
    if (HWND f = GetFocus())
        return {Kind::kWindow, f};
    if (HWND a = GetActiveWindow())
        return {Kind::kWindow, a};
    return {};
}

Node app() {
    return {Kind::kApp};
}

// The other functions call this first and then use menu_of_node() and item_of_node() without a
// null check, so the menu cases here must rest on those same two lookups.
bool exists(const Node& n) {
    switch (n.kind) {
    case Kind::kApp:
        return true;
    case Kind::kWindow:
        return IsWindow(n.window);
    case Kind::kMenuBar:
        return IsWindow(n.window) && ui::menu_of(n.window);
    case Kind::kMenu:
        return menu_of_node(n) != nullptr;
    case Kind::kItem:
        return item_of_node(n) != nullptr;
    case Kind::kNone:
        break;
    }
    return false;
}

Node parent(const Node& n) {
    if (!exists(n))
        return {};
    switch (n.kind) {
    case Kind::kWindow:
        // A hidden top-level window still names the application as its parent, though children()
        // does not list it there.
        return is_top(n.window) ? app() : Node{Kind::kWindow, GetParent(n.window)};
    case Kind::kMenuBar:
        return {Kind::kWindow, n.window};
    case Kind::kMenu:
        return {Kind::kMenuBar, n.window};
    case Kind::kItem:
        return {Kind::kMenu, n.window, n.menu};
    default:
        return {};
    }
}

std::vector<Node> children(const Node& n) {
    std::vector<Node> out;
    if (!exists(n))
        return out;
    switch (n.kind) {
    case Kind::kApp:
        for (HWND w : top_level_windows())
            if (IsWindowVisible(w))
                out.push_back({Kind::kWindow, w});
        break;
    case Kind::kWindow:
        // The menu bar comes before the child windows and shifts their indexes: a frame's first
        // child window is at 1 with a menu, at 0 without.
        if (is_top(n.window) && ui::menu_of(n.window))
            out.push_back({Kind::kMenuBar, n.window});
        // Child windows are listed even while hidden; they only lack kShowing.
        for (HWND c : child_windows(n.window))
            out.push_back({Kind::kWindow, c});
        break;
    case Kind::kMenuBar:
        for (int i = 0; i < static_cast<int>(titles_of(n.window).size()); ++i)
            out.push_back({Kind::kMenu, n.window, i});
        break;
    case Kind::kMenu:
        // Items are listed whether or not the popup is open.
        for (int i = 0; i < static_cast<int>(menu_of_node(n)->children.size()); ++i)
            out.push_back({Kind::kItem, n.window, n.menu, i});
        break;
    default:
        break;
    }
    return out;
}

// Also -1 for a hidden top-level window, and for the application, whose parent is the empty node
// without children.
int index_in_parent(const Node& n) {
    std::vector<Node> siblings = children(parent(n));
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == n)
            return static_cast<int>(i);
    return -1;
}

bool describe(const Node& n, Info* info) {
    if (!exists(n))
        return false;
    *info = {};
    switch (n.kind) {
    case Kind::kApp:
        info->role = Role::kApplication;
        info->name = program_name();
        return true;
    case Kind::kWindow:
        describe_window(n.window, info);
        break;
    case Kind::kMenuBar:
        info->role = Role::kMenuBar;
        info->states = (IsWindowEnabled(n.window) ? kEnabled : 0u) |
                       (IsWindowVisible(n.window) ? kShowing : 0u);
        break;
    case Kind::kMenu:
        info->role = Role::kMenu;
        info->name = ui::parse_label(menu_of_node(n)->text).text;
        info->states = kSelectable | kFocusable | (IsWindowEnabled(n.window) ? kEnabled : 0u) |
                       (IsWindowVisible(n.window) ? kShowing : 0u) |
                       (menu_open(n) ? kSelected : 0u);
        break;
    case Kind::kItem: {
        const res::MenuItem& item = *item_of_node(n);
        // An item shows only while its own menu is the open one, so the lit index in the track is
        // compared only then; otherwise item 2 of every menu would look selected at once.
        bool shown = menu_open(Node{Kind::kMenu, n.window, n.menu});
        if (ui::is_separator(item)) {
            info->role = Role::kSeparator;
            info->states = shown ? kShowing : 0u;
            // Returns before the focus test, so a separator never reports kFocused.
            return true;
        }
        info->role = Role::kMenuItem;
        info->name = ui::parse_label(item.text).text;
        info->states = kSelectable | kFocusable | (ui::item_enabled(item) ? kEnabled : 0u) |
                       (shown ? kShowing : 0u) |
                       (shown && ui::state().track.item == n.item ? kSelected : 0u);
        break;
    }
    case Kind::kNone:
        return false;
    }
    if (focus_node() == n)
        info->states |= kFocused;
    return true;
}

} // namespace plat::a11y
