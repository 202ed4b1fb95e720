// SPDX-License-Identifier: MIT
// The X11 backend: what its files share. The session owns the one instance.
#pragma once

#include "backend.h"
#include "x11/x11.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace plat::x11 {

struct FontCache;
struct GlxFormats;
struct GlxFormatsDeleter {
    void operator()(GlxFormats* formats) const;
};

class Connection : public Backend {
public:
    Connection(Display* d, std::string name);
    ~Connection() override;
    void wait(std::span<pollfd> also, int timeoutMs) override;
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

    // --- surfaces --- (surfaces.cpp)
    bool create_surface(HWND window, const SurfaceDescription& surface) override;
    void destroy_surface(HWND window, bool outermost) override;
    std::unique_ptr<QuietScope> quiet() override;
    void show_surface(HWND window, bool shown) override;
    void place_surface(HWND window, const RECT& placed) override;
    void move_surface(HWND window, POINT to) override;
    void clear_surface(HWND window, const RECT& area) override;
    bool to_screen(HWND window, POINT* point) override;
    SIZE screen_size() override;
    void give_focus(HWND topLevel) override; // focus.cpp
    DWORD grab_pointer(HWND window) override;
    void release_pointer() override;

    // --- the GL binding --- (glx_formats.cpp: the formats; glx_binding.cpp: the rest)
    bool gl_available() override;
    int gl_format_count() override;
    const gl::FormatRecord* gl_format(int index) override;
    bool gl_software_renderer() override;
    int gl_choose_format(const PIXELFORMATDESCRIPTOR& request) override;
    void gl_forget_formats() override;
    GlDrawable gl_make_drawable(HWND window, int format, DWORD* error) override;
    GlDrawable gl_remake_drawable(HWND window, int format, GlDrawable old) override;
    void gl_destroy_drawable(GlDrawable drawable) override;
    GlContext gl_make_context(int format, DWORD* error) override;
    void gl_destroy_context(GlContext context) override;
    DWORD gl_make_current(GlDrawable drawable, GlContext context) override;
    void gl_release_current() override;
    bool gl_any_current() override;
    void gl_swap(GlDrawable drawable) override;
    void gl_single_buffered_painted(GlDrawable drawable) override;
    void gl_end(bool releaseCurrent, std::span<const GlContext> contexts) override;

    // --- 2D ---
    void fill(HWND window, const RECT& r, COLORREF color) override; // fill.cpp
    void set_background(HWND window, COLORREF color) override;
    void forget_drawing(HWND window) override;
    std::unique_ptr<ui::Painter> painter(HWND window) override; // painter.cpp
    std::unique_ptr<ui::Painter> popup_painter(PopupId popup) override;
    void open_fonts() override; // fonts.cpp
    void open_font(const std::string& face, int pointSize, ui::Font& into) override;
    int text_width(const ui::Font& f, std::string_view utf8) override;
    double font_dpi() override;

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

    // A window's X window and what it was made with.
    struct Surface {
        ::Window xwin = 0;
        Visual* visual = nullptr;
        int depth = 0;
        Colormap colormap = 0;   // made for a visual other than the default; freed with it
        HWND parent = nullptr;   // a child window's, whose X window holds this one
        COLORREF background = 0; // top-level windows: the class background
        // Where it was last put in its parent's X window (or on the screen), and
        // its size as last asked for or reported.
        int x = 0, y = 0, width = 1, height = 1;
        unsigned long configureSerial = 0; // of the last geometry request
        bool everMapped = false;
        bool gone = false; // another client destroyed it
    };
    std::unordered_map<HWND, Surface> surfaces;
    std::unordered_map<::Window, HWND> byXwin;
    Surface* surface(HWND window); // null for a window without one

    // --- the GL binding's state ---
    // The GLX configs that are pixel formats and what has been read of them
    // (glx_formats.cpp); read on first use, dropped before the display closes.
    std::unique_ptr<GlxFormats, GlxFormatsDeleter> glxFormats;

    // --- 2D state ---
    // A GC per window that FillRect drew in, made at its first fill (fill.cpp).
    std::unordered_map<HWND, GC> fillGCs;
    // Pixels allocated in colormaps that are not TrueColor (colours.cpp).
    std::map<std::pair<Colormap, DWORD>, unsigned long> colours;
    // The fonts opened and the DPI, made at the first ask (fonts.cpp); closed
    // on the server before the connection closes.
    std::unique_ptr<FontCache> fonts;

    // --- menus' state ---
    std::map<PopupId, ::Window> popups; // open, override-redirect
    PopupId lastPopup = 0;
    ::Window menuFrame = 0;  // the X window of the frame whose menu is open
    POINT menuFrameOrigin{}; // its corner on the screen
    bool pointerGrabbed = false;
};

// The open connection; debug builds check the layer's one thread. The X11
// backend's files reach their shared state through it.
Connection& connection();
// The same without the check, or null (Xlib's handlers, a test's driver thread).
Connection* connection_if_open();
// A window's _NET_FRAME_EXTENTS; false, `out` untouched, where it has none.
bool read_frame_extents(::Window win, FrameExtents* out);

} // namespace plat::x11
