// SPDX-License-Identifier: MIT
// The backend seam: what the neutral parts (core, gl, ui) ask of the window
// system they run on. The session owns the one backend that is open; X11 is
// the only one so far (x11/). Operations arrive here as their code leaves the
// neutral files; see docs/wayland.md for the whole table.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace ui {
class Painter;
struct Font;
} // namespace ui

// What a top-level window tells the window manager once, when it is made.
struct TopLevelDescription {
    std::string instance; // the executable's name
    std::string appClass; // the program's name as it gives it
    RECT placed{};        // where the layer put it, on the screen
    HWND owner = nullptr; // the window it belongs to (a dialog's owner), or null
};

// One image of a window's icon: 32-bit ARGB pixels, rows top-down.
struct IconPicture {
    int width = 0, height = 0;
    std::span<const std::uint32_t> argb;
};

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0; // the window manager's frame around a window
};

class Backend {
public:
    // Closes the connection. The parts' states are gone by then.
    virtual ~Backend() = default;

    // Blocks until the connection has something to read (or is lost, which
    // the backend reports and ends the process for). Sends what is buffered
    // first, so a request the caller waits on the answer to is out.
    virtual void wait() = 0;

    // Reads what has arrived, without blocking, and hands it to the core as
    // input records (input.h). Input read while earlier input waits in the
    // queue is held back (core::input_goes_now), unless `allInput`.
    virtual void read_events(bool allInput) = 0;

    // Window properties of a top-level window (its surface exists).
    virtual void set_title(HWND window, const std::string& utf8) = 0; // valid UTF-8
    virtual void describe_top_level(HWND window, const TopLevelDescription& top) = 0;
    // A maximised or minimised start (cmdShow of ShowWindow); `shown`: it is
    // on the screen already, where only minimising still applies.
    virtual void set_show_state(HWND window, bool shown, int cmdShow) = 0;
    // A modal dialog of its owner, of this fixed size, placed with its client
    // area here: no resizing, minimising or maximising offered.
    virtual void describe_dialog(HWND window, const RECT& placed) = 0;
    // The window's icon in every size it has, most wanted first; none: no icon.
    virtual void set_icon(HWND window, const std::vector<IconPicture>& pictures) = 0;

    // Where dialogs may go, on the screen: the current desktop's work area,
    // else the whole screen.
    virtual RECT work_area() = 0;
    // A top-level window's frame on the screen (the window manager's border
    // included); false, `frame` untouched, where that is not known.
    virtual bool frame_of(HWND window, RECT* frame) = 0;
    // The frame the window manager will give a window not yet shown, asked
    // for and waited on a moment; zero where it does not say.
    virtual FrameExtents frame_extents_before_mapping(HWND window) = 0;

    // --- surfaces: windows made, re-made, mapped, moved, destroyed; focus
    // and the pointer grab (core/window.cpp, core/focus.cpp) ---

    // --- the GL binding: formats, drawables, contexts, swap (gl/) ---

    // --- 2D: fills, colours, the painter (core/paint.cpp, core/defproc.cpp, ui/) ---

    // Surface coordinates (the menu strip above the client area is inside
    // the surface). Drawn when the connection next sends.
    virtual void fill(HWND window, const RECT& r, COLORREF color) = 0;
    // Back to the window's background, as the window system shows it.
    virtual void clear(HWND window, const RECT& r) = 0;
    // What the surface shows where nothing is drawn yet (a dialog's face).
    virtual void set_background(HWND window, COLORREF color) = 0;
    // The window's surface is going or re-made: what the backend kept to
    // draw on it goes too.
    virtual void forget_drawing(HWND window) = 0;
    // Draws on the window's surface for one paint; null where it cannot.
    virtual std::unique_ptr<ui::Painter> painter(HWND window) = 0;
    // Text. Nothing of it is asked for before the first frame is out;
    // open_fonts comes first, once.
    virtual void open_fonts() = 0;
    // The face at a size in points (at font_dpi), a sans face standing in for
    // one the system lacks: `into` gets its face and metrics, or is left as
    // it is where there are no fonts at all.
    virtual void open_font(const std::string& face, int pointSize, ui::Font& into) = 0;
    virtual int text_width(const ui::Font& f, std::string_view utf8) = 0; // f has a face
    virtual double font_dpi() = 0;

    // --- menus: popups and the input they take (ui/menu*.cpp) ---
};

// Opens the X display named by $DISPLAY, or says on stderr why not
// (`<program>: cannot open display "<DISPLAY>"`) and returns null.
std::unique_ptr<Backend> open_x11(const std::string& program);

} // namespace plat
