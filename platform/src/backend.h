// SPDX-License-Identifier: MIT
// The backend seam: what the neutral parts (core, gl, ui) ask of the window
// system they run on. The session owns the one backend that is open; X11 is
// the only one so far (x11/). Operations arrive here as their code leaves the
// neutral files; see docs/wayland.md for the whole table.
#pragma once

#include "input.h"
#include "platform/platform.h"

#include <poll.h>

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

namespace gl {
struct FormatRecord; // gl/ranking.h
}

// What the GL binding keeps of the backend's: a window's drawable and a
// rendering context, 0 / null for none.
using GlDrawable = std::uintptr_t;
using GlContext = void*;

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0; // the window manager's frame around a window
    // Asked for and not told in time: the window manager tells it once it
    // frames the window (InputEvent::kFramed).
    bool late = false;
};

// What a backend needs to make a window's surface.
struct SurfaceDescription {
    HWND parent = nullptr; // a child window's parent, whose surface holds this one; null: top-level
    // In the parent's surface (its menu strip included), or on the screen.
    RECT placed{};
    DWORD style = 0, exStyle = 0;
    COLORREF background = 0; // the class background, shown before a top-level window paints
    bool dialog = false;     // a modal frame (a dialog, a message box)
};

// Held while the layer destroys a window whose surface the window system has
// already taken away: what the handlers and hooks still ask of it fails quietly.
class QuietScope {
public:
    virtual ~QuietScope() = default;
};

class Backend {
public:
    // Closes the connection. The parts' states are gone by then.
    virtual ~Backend() = default;

    // Blocks until the connection has something to read (or is lost, which
    // the backend reports and ends the process for), one of `also` shows an
    // event (its revents set), or timeoutMs passes (-1: no limit). Sends what
    // is buffered first, so a request the caller waits on the answer to is out.
    virtual void wait(std::span<pollfd> also, int timeoutMs) = 0;
    // Sends what is buffered, without waiting: what was drawn shows.
    virtual void flush() = 0;

    // Reads what has arrived, without blocking, and hands each record to
    // core::take_input (input.h) with `allInput`, as it reads it.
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
    // for and waited on a moment; zero where it does not say, and late where
    // it will say only after the wait.
    virtual FrameExtents frame_extents_before_mapping(HWND window) = 0;

    // --- surfaces: windows made, re-made, mapped, moved, destroyed; focus
    // and the pointer grab (core/window.cpp, core/focus.cpp) ---

    // The window's surface, unmapped, at least 1x1; false: the last error is set.
    virtual bool create_surface(HWND window, const SurfaceDescription& surface) = 0;
    // Gone with its record; `outermost`: its parent's surface stays, so this one
    // is taken down itself (children's go with their top one).
    virtual void destroy_surface(HWND window, bool outermost) = 0;
    virtual std::unique_ptr<QuietScope> quiet() = 0;
    virtual void show_surface(HWND window, bool shown) = 0;
    // Moved and resized (at least 1x1); a size the window system reports from
    // before this request is not handed on.
    virtual void place_surface(HWND window, const RECT& placed) = 0;
    virtual void move_surface(HWND window, POINT to) = 0; // the size stays
    // Drawn over with the surface's background, without a repaint request.
    virtual void clear_surface(HWND window, const RECT& area) = 0;
    // A point in the surface onto the screen; false when the surface is gone.
    virtual bool to_screen(HWND window, POINT* point) = 0;
    virtual SIZE screen_size() = 0;
    // The keyboard to a mapped top-level window (quietly nothing when it cannot).
    virtual void give_focus(HWND topLevel) = 0;
    // Every pointer event to this window's surface, also from outside it;
    // ERROR_SUCCESS, else why not (another client holds the pointer: access denied).
    virtual DWORD grab_pointer(HWND window) = 0;
    virtual void release_pointer() = 0;

    // --- the GL binding: formats, drawables, contexts, swap (gl/) ---
    // The binding keeps which context is current and each window's drawable;
    // the backend makes and binds them. A failing operation says why as a
    // last-error code and leaves the thread's last error alone.

    // Whether the display can draw with OpenGL at all; without, no formats.
    virtual bool gl_available() = 0;
    // The pixel formats, numbered from 1 and fixed for the session, read on
    // first use.
    virtual int gl_format_count() = 0;
    virtual const gl::FormatRecord* gl_format(int index) = 0; // null out of range
    virtual bool gl_software_renderer() = 0;                  // the renderer draws without hardware
    // The best format for a request by gl::choose_format's rules, or 0.
    virtual int gl_choose_format(const PIXELFORMATDESCRIPTOR& request) = 0;
    // Drops what was read of the formats, as if never asked (for tests).
    virtual void gl_forget_formats() = 0;

    // A drawable for the window in the format (valid), or 0 with `*error`. The
    // window's surface may be made again to suit the format; handles stay.
    virtual GlDrawable gl_make_drawable(HWND window, int format, DWORD* error) = 0;
    // A fresh drawable in place of `old`, which goes (Mesa measures a drawable
    // anew); 0 when none could be made.
    virtual GlDrawable gl_remake_drawable(HWND window, int format, GlDrawable old) = 0;
    virtual void gl_destroy_drawable(GlDrawable drawable) = 0; // its window may be gone
    // A legacy context (OpenGL 1.1 calls work) for the format, or null with `*error`.
    virtual GlContext gl_make_context(int format, DWORD* error) = 0;
    virtual void gl_destroy_context(GlContext context) = 0;
    // Binds the context to the drawable on this thread: ERROR_SUCCESS or why not.
    virtual DWORD gl_make_current(GlDrawable drawable, GlContext context) = 0;
    virtual void gl_release_current() = 0; // no context current
    // Whether the thread has a context current (a failed binding may drop one).
    virtual bool gl_any_current() = 0;
    // Shows a double-buffered drawable's back buffer. Once a frame: no round trip.
    virtual void gl_swap(GlDrawable drawable) = 0;
    // A paint of a single-buffered window has ended, with its context current
    // there: what it drew is shown by now.
    virtual void gl_single_buffered_painted(GlDrawable drawable) = 0;
    // The session ends, before the connection closes: no context current (when
    // one is) and these destroyed, errors only recorded.
    virtual void gl_end(bool releaseCurrent, std::span<const GlContext> contexts) = 0;

    // --- 2D: fills, colours, the painter (core/paint.cpp, core/defproc.cpp, ui/) ---

    // Surface coordinates (the menu strip above the client area is inside
    // the surface). Drawn when the connection next sends.
    virtual void fill(HWND window, const RECT& r, COLORREF color) = 0;
    // What the surface shows where nothing is drawn yet (a dialog's face).
    virtual void set_background(HWND window, COLORREF color) = 0;
    // The window's surface is going or re-made: what the backend kept to
    // draw on it goes too.
    virtual void forget_drawing(HWND window) = 0;
    // Draws on the window's surface for one paint; null where it cannot.
    virtual std::unique_ptr<ui::Painter> painter(HWND window) = 0;
    virtual std::unique_ptr<ui::Painter> popup_painter(PopupId popup) = 0; // a menu's popup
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

    // While a menu of the frame is open the pointer is the menu's: records
    // come from whichever surface of ours it is over, and from elsewhere as
    // the frame's. False where the window system refuses; released once the
    // menu closes (a no-op when nothing is held).
    virtual bool grab_pointer_for_menu(HWND frame) = 0;
    virtual void release_menu_grab() = 0;
    // A popup of `size` over everything, at `at` in the frame's surface (its
    // menu strip included), shown in `background` until it is drawn. The
    // backend may move it to keep it on the screen: `placed` is where it
    // went, in the frame's surface. Its input comes as records with its id;
    // 0 when it cannot be made.
    virtual PopupId open_popup(HWND frame, POINT at, SIZE size, COLORREF background,
                               RECT* placed) = 0;
    virtual void close_popup(PopupId popup) = 0; // 0 or a closed one: nothing
};

// Opens the X display named by $DISPLAY, or says on stderr why not
// (`<program>: cannot open display "<DISPLAY>"`) and returns null; with
// `why`, says it there instead (for a line that names both backends).
std::unique_ptr<Backend> open_x11(const std::string& program, std::string* why = nullptr);

} // namespace plat
