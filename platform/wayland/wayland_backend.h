// SPDX-License-Identifier: MIT
// The Wayland backend: the layer's windows as xdg-shell top-levels whose
// pixels are a canvas (the frame, its menu strip) with OpenGL views as
// sub-surfaces, EGL for the GL binding. Built into its own module
// (module.cpp), loaded only when the layer chooses Wayland, so the X11
// programs never map wayland-client, EGL, FreeType or pixman.
//
// Wayland gives a client no global coordinates: a top-level's surface is at
// the origin of its own tree, and "the screen" is what our windows span.
// The layer works in device pixels, as on X11 at 96 dpi x the output scale:
// canvases, views, sizes, pointer positions and fonts; the compositor's
// sizes and places (surface units) are converted where they come and go.
#pragma once

#include "activation.h"
#include "backend.h"
#include "canvas.h"
#include "canvas_fonts.h"
#include "display.h"
#include "egl.h"
#include "gl_view.h"
#include "popup.h"
#include "seat.h"
#include "shm_presenter.h"
#include "surface_scale.h"
#include "top_level.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat::wl {

inline RECT moved(RECT r, POINT by) {
    return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

class WaylandBackend final : public Backend {
public:
    // Null when there is no compositor to talk to; *why says why.
    static std::unique_ptr<WaylandBackend> open(const std::string& program, std::string* why);
    ~WaylandBackend() override;

    void wait(std::span<pollfd> also, int timeoutMs) override;
    void flush() override;
    void read_events(bool allInput) override;
    void set_title(HWND window, const std::string& utf8) override;
    void describe_top_level(HWND window, const TopLevelDescription& top) override;
    void set_show_state(HWND window, bool shown, int cmdShow) override;
    void describe_dialog(HWND window, const RECT& placed) override;
    void set_icon(HWND window, const std::vector<IconPicture>& pictures) override;
    RECT work_area() override;
    bool frame_of(HWND window, RECT* frame) override;
    FrameExtents frame_extents_before_mapping(HWND window) override;

    // --- surfaces (surfaces.cpp) ---
    bool create_surface(HWND window, const SurfaceDescription& surface) override;
    void destroy_surface(HWND window, bool outermost) override;
    std::unique_ptr<QuietScope> quiet() override;
    void show_surface(HWND window, bool shown) override;
    void place_surface(HWND window, const RECT& placed) override;
    void move_surface(HWND window, POINT to) override;
    void clear_surface(HWND window, const RECT& area) override;
    bool to_screen(HWND window, POINT* point) override;
    SIZE screen_size() override;
    void give_focus(HWND topLevel) override;

    // --- the GL binding (gl.cpp) ---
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

    // --- 2D (drawing.cpp) ---
    void fill(HWND window, const RECT& r, COLORREF color) override;
    void set_background(HWND window, COLORREF color) override;
    void forget_drawing(HWND window) override;
    std::unique_ptr<ui::Painter> painter(HWND window) override;
    void open_fonts() override;
    void open_font(const std::string& face, int pointSize, ui::Font& into) override;
    int text_width(const ui::Font& f, std::string_view utf8) override;
    double font_dpi() override;

    // --- menus (menus.cpp): a popup is an xdg_popup on the frame's top-level
    // with the compositor's grab; its painter is drawing.cpp's ---
    bool grab_pointer_for_menu(HWND frame) override;
    void release_menu_grab() override;
    PopupId open_popup(HWND frame, POINT at, SIZE size, COLORREF background, RECT* placed) override;
    void close_popup(PopupId popup) override;
    std::unique_ptr<ui::Painter> popup_painter(PopupId popup) override;

    // --- input: where the seat's listeners (seat.*) hand their records in ---

    // The window a surface of ours shows and the surface's corner in that
    // window's top-level surface (a view's place); null for none of ours.
    HWND window_at(wl_surface* surface, POINT* offset);
    // The menu popup a surface of ours shows (its own origin: no offset); 0
    // for none. The seat's resolver asks this where window_at knows nothing.
    PopupId popup_at(wl_surface* surface) const;
    // Gives a record to the core as read_events would, with its allInput.
    void hand_on(const InputEvent& record);
    // A child window is a place in its top-level's canvas, not a surface: a
    // pointer record goes to the child under the point, in its
    // coordinates, as an X server picks the child window (input.cpp).
    void aim_at_child(InputEvent& record) const;
    // The seat's resolver (input.cpp).
    bool resolve(wl_surface* surface, Seat::Target* target);
    // SetCapture: only inside a press's implicit grab (input.cpp).
    DWORD grab_pointer(HWND window) override;
    void release_pointer() override;

private:
    // A GL drawable: an OpenGL view's sub-surface in its top-level's surface.
    struct View {
        HWND window = nullptr; // null once the window is gone
        int format = 0;
        std::unique_ptr<GlView> gl; // null when EGL could not make it again (make_top)
    };

    // What a window's surface is. A top-level's is an xdg top-level showing
    // its canvas; a child's is a place in its top-level's canvas, or, once
    // it has a pixel format, an OpenGL view there.
    struct Surface {
        HWND parent = nullptr;
        // In the parent's surface (top-level: 0, 0), device pixels; a
        // top-level's sides are whole surface units.
        int x = 0, y = 0, width = 1, height = 1;
        COLORREF background = 0;
        bool shown = false;
        // top-level only
        std::unique_ptr<TopLevel> top;
        std::unique_ptr<ShmPresenter> presenter;
        std::unique_ptr<canvas::Canvas> canvas;
        std::unique_ptr<SurfaceScale> outputs; // the scale the outputs it is on ask
        int scale = 0;                         // the canvas's; 0 before the first
        HWND owner = nullptr;                  // the top-level it belongs to (set_parent)
        // What the compositor is told, again when a hidden window shows anew.
        std::string title, appId;
        SIZE fixedSize{};         // a dialog's, device pixels; 0 x 0: any
        bool maximized = false;   // asked for by the program's show state
        bool hidden = false;      // unmapped after it was shown: re-made to show again
        std::vector<RECT> damage; // canvas pixels drawn since the last presentation
        bool configured = false;  // the compositor's first configure has come
        bool presented = false;   // its canvas is on the surface (so it is mapped)
        // child only
        View* view = nullptr;
    };

    WaylandBackend(std::string program, std::unique_ptr<Display> display);
    Surface* surface(HWND window); // null without one
    // The top-level surface a window's pixels are in and the window's place there.
    Surface* top_of(HWND window, POINT* offset);
    void place_view(Surface& child); // where its window now is
    // The top-level's xdg surface and presenter, told what it was told before
    // (a window shown again after hiding is a new one to the compositor), its
    // views re-made on it.
    void make_top(HWND window, Surface& top);
    // A top-level's canvas at a new size, in the background colour where the
    // old one does not reach, all of it to present; false (unchanged) when
    // there is no memory for it.
    bool size_canvas(Surface& top, int width, int height);
    // The compositor's size in surface units (0 x 0: ours to choose).
    void configured(HWND window, int width, int height);
    // The top-level's canvas and views at the scale its outputs ask now,
    // the same size in surface units; false when it was at that scale.
    bool rescale(Surface& top);
    // The outputs asked another scale: a configure at the new device size.
    void scale_changed(HWND window);
    // An output's scale changed or it went: each top-level's scale follows.
    void outputs_changed();
    // The core's size for a top-level is not the one it asked: it hears the
    // canvas's at the next read, as a configure.
    void tell_size(HWND window, const Surface& top);
    static InputEvent size_record(HWND window, const Surface& top); // the canvas's size
    // A shown child without a view of its own under `at`; null if none.
    const std::pair<const HWND, Surface>* child_at(HWND parent, POINT at) const;

    // Top-levels whose compositor answered that we draw their frame: made
    // again as libdecor's (TopLevel::wants_frame), outside the listeners.
    void redecorate();
    // A dialog's one size, in surface units, for the compositor.
    void tell_fixed_size(Surface& top);
    void closed(HWND window);
    void present(Surface& top);
    void damage(HWND window, const RECT& r); // window coordinates

    // A menu's popup, drawn on like a top-level's canvas.
    struct MenuPopup {
        HWND frame = nullptr;
        std::unique_ptr<Popup> popup;
        std::vector<RECT> damage; // popup pixels drawn since the last presentation
        bool exposed = false;     // the menu was told to draw it
    };
    MenuPopup* menu_popup(PopupId id); // null for 0 or a closed one
    // One try at a popup of the menu, waiting for its first configure; 0
    // when the compositor refused or dismissed it.
    PopupId open_menu_popup(HWND frame, Surface& s, POINT at, SIZE size, COLORREF background,
                            Popup::Grab grab);
    // The serial of the user's last press or key, what a popup's grab is
    // asked with; 0 before any.
    std::uint32_t last_input_serial() const;
    void popup_dismissed(PopupId id);
    void present_popups();
    // A popup is drawn by the menu on an expose record, as an X window is
    // once mapped: one per popup, the first read after open_popup returned.
    bool popups_unexposed() const;
    void expose_popups();
    friend class CanvasPainter;

    const std::string program_;
    std::unique_ptr<Display> display_;
    std::unordered_map<HWND, Surface> surfaces_;
    bool readingAll_ = false; // read_events' allInput, for records made in listeners
    std::unique_ptr<Seat> seat_;
    bool ending_ = false; // the core is gone: the seat's last records go nowhere
    // give_focus's requests for the keyboard.
    std::unique_ptr<Activation> activation_;
    // Records the listeners made while a call of the core's waited on the
    // compositor (open_popup's round trips): handed on at the next read, so
    // the core is never re-entered from inside its own call.
    std::vector<InputEvent> deferred_;

    // The GL binding's: EGL, opened at the first ask, and the views made.
    std::unique_ptr<Egl> egl_;
    bool eglTried_ = false;
    int contexts_ = 0; // EglContexts made and not yet destroyed
    // What gl_make_current bound last (null: nothing), bound again to a view
    // that make_top re-made.
    View* currentView_ = nullptr;
    EglContext* currentContext_ = nullptr;
    std::map<View*, std::unique_ptr<View>> views_;
    Egl* egl();

    std::unique_ptr<canvas::Fonts> fonts_;
    int fontScale_ = 0; // the output scale the fonts were opened for

    // The menus' popups open now, by id (ids are never reused).
    std::map<PopupId, MenuPopup> popups_;
    PopupId lastPopup_ = 0;
    PopupId opening_ = 0; // the popup whose first configure open_popup waits for
};

} // namespace plat::wl
