// SPDX-License-Identifier: MIT
// What the ui part keeps for one display connection, inside the session:
// menu bars, the open menu, dialogs, controls, window icons and fonts. It goes
// first when the session ends, while the connection still works.
#pragma once

#include "session.h"
#include "ui/ui.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plat::ui {

// The menu being worked (menu_track.cpp).
struct MenuTrack {
    HWND frame = nullptr;
    int title = -1;
    int item = -1;
    Popup popup;
};

// A push button's or static control's state (controls.cpp).
struct ControlState {
    enum class Kind { Button, Static };
    Kind kind = Kind::Static;
    bool pressed = false;  // drawn pushed
    bool tracking = false; // a left press is held
    bool spaceDown = false;
    res::IconImage icon; // SS_ICON: the image shown
};

// What WM_SETICON gave a top-level window (window_icon.cpp).
struct WindowIcons {
    HICON handle[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
    std::vector<res::IconImage> images[2]; // copies: the handles may go first
};

struct State : PartState {
    static constexpr Session::Part kPart = Session::kUi;

    std::map<HWND, HMENU> bars; // top-level window -> its menu (menu.cpp)
    MenuTrack track;
    std::set<unsigned> eatenReleases;                     // scan codes whose press the menu took
    std::map<HWND, std::shared_ptr<DialogState>> dialogs; // dialog.cpp
    std::map<HWND, ControlState> controls;
    std::map<HWND, WindowIcons> icons;
    // Fonts by face and point size (font.cpp); the backend owns what they draw with.
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
    bool fontsOpen = false; // fonts_ready() ran
};

inline State& state() {
    return session().state<State>();
}
inline State* state_if_open() {
    return open_session() ? &state() : nullptr;
}

} // namespace plat::ui
