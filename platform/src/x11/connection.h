// SPDX-License-Identifier: MIT
// The X11 backend: what its files share. The session owns the one instance.
#pragma once

#include "backend.h"
#include "x11/x11.h"

#include <map>
#include <string>

namespace plat::x11 {

class Connection : public Backend {
public:
    Connection(Display* d, std::string name);
    ~Connection() override;
    void wait() override;
    void flush() override;
    void read_events(bool allInput) override;                      // events.cpp
    void set_title(HWND window, const std::string& utf8) override; // props.cpp
    void describe_top_level(HWND window, const TopLevelDescription& top) override;
    void set_show_state(HWND window, bool shown, int cmdShow) override;
    void describe_dialog(HWND window, const RECT& placed) override;
    void set_icon(HWND window, const std::vector<IconPicture>& pictures) override;
    RECT work_area() override; // frames.cpp
    bool frame_of(HWND window, RECT* frame) override;
    FrameExtents frame_extents_before_mapping(HWND window) override;

    // --- surfaces ---

    // --- the GL binding ---

    // --- 2D ---

    // --- menus --- (popups.cpp)
    bool grab_pointer_for_menu(HWND frame) override;
    void release_menu_grab() override;
    PopupId open_popup(HWND frame, POINT at, SIZE size, COLORREF background, RECT* placed) override;
    void close_popup(PopupId popup) override;
    PopupId popup_of(::Window win) const; // 0: not an open popup's
    ::Window popup_window(PopupId popup) const;
    // A pointer event of an X window that is none of ours (a popup already
    // closed) while the menu holds the pointer: false when it is not held.
    bool grab_point(int rootX, int rootY, ::Window* win, POINT* pt) const;

    Display* const display;
    const std::string displayName; // $DISPLAY
    Atoms atoms;

    // The X error traps alive on this connection (innermost first) and the
    // errors none of them claimed.
    XErrorTrap* innermostTrap = nullptr;
    int unexpectedErrors = 0;
    // The handlers that were in place before ours, given back at close. Errors
    // of other connections go on to the error handler unless it is Xlib's
    // default, which would end the process.
    XErrorHandler previousErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
    XErrorHandler xlibDefaultErrorHandler = nullptr;
    // A handler that chains back to us (installed after us, then found at a
    // later open) must not send an error round forever.
    bool chaining = false;

    // --- surfaces' state ---

    // --- the GL binding's state ---

    // --- 2D state ---

    // --- menus' state ---
    std::map<PopupId, ::Window> popups; // open, override-redirect
    PopupId lastPopup = 0;
    ::Window menuFrame = 0;  // the X window of the frame whose menu is open
    POINT menuFrameOrigin{}; // its corner on the screen
    bool pointerGrabbed = false;
};

// The open connection, checked as session() is: debug builds assert the
// layer's one thread.
Connection& connection();

} // namespace plat::x11
