// SPDX-License-Identifier: MIT
// The X11 backend: what its files share. The session owns the one instance.
#pragma once

#include "backend.h"
#include "x11/x11.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace plat::x11 {

struct FontCache;

class Connection : public Backend {
public:
    Connection(Display* d, std::string name);
    ~Connection() override;
    void wait() override;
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
    void fill(HWND window, const RECT& r, COLORREF color) override; // fill.cpp
    void clear(HWND window, const RECT& r) override;
    void set_background(HWND window, COLORREF color) override;
    void forget_drawing(HWND window) override;
    std::unique_ptr<ui::Painter> painter(HWND window) override; // painter.cpp
    void open_fonts() override;                                 // fonts.cpp
    void open_font(const std::string& face, int pointSize, ui::Font& into) override;
    int text_width(const ui::Font& f, std::string_view utf8) override;
    double font_dpi() override;

    // --- menus ---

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

    // Input events held until the input before them has left the queue
    // (events.cpp).
    std::deque<XEvent> held;

    // --- surfaces' state ---

    // --- the GL binding's state ---

    // --- 2D state ---
    // A GC per window that FillRect drew in, made at its first fill (fill.cpp).
    std::unordered_map<HWND, GC> fillGCs;
    // Pixels allocated in colormaps that are not TrueColor (colours.cpp).
    std::map<std::pair<Colormap, DWORD>, unsigned long> colours;
    // The fonts opened and the DPI, made at the first ask (fonts.cpp); closed
    // on the server before the connection closes.
    std::unique_ptr<FontCache> fonts;

    // --- menus' state ---
};

// The open X11 connection, or null (no session, or another backend's).
Connection* connection_if_open();

} // namespace plat::x11
