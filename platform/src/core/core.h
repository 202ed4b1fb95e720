// SPDX-License-Identifier: MIT
// Shared among the files of the core part only: the window records and the
// few functions one core file offers another.
#pragma once

#include "core/region.h"
#include "input.h"
#include "internal.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::core {

struct WndClass {
    std::string name;
    ATOM atom = 0;
    WNDCLASS wc{};
    int windows = 0; // live windows of this class
};

struct Wnd {
    HWND self = nullptr;
    std::shared_ptr<WndClass> cls;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;      // WS_CHILD windows only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // in creation order
    DWORD style = 0, exStyle = 0;
    // The window rectangle: a child's relative to its parent's client area,
    // a top-level window's on the screen (as last known).
    int x = 0, y = 0, width = 0, height = 0;
    int menuBar = 0; // top-level windows: strip above the client area
    std::string text;
    std::intptr_t id = 0; // WS_CHILD: the control id given as the menu argument
    HMENU menu = nullptr; // top-level windows: the menu given at creation
    HINSTANCE instance = nullptr;
    std::intptr_t userData = 0;
    std::vector<BYTE> extra; // cbWndExtra bytes
    RectRegion update;       // client coordinates
    bool erase = false;      // WM_ERASEBKGND due at the next BeginPaint
    bool ncDirty = false;    // the non-client strip wants WM_NCPAINT
    bool mapped = false;     // its surface shown since creation or the last hide
    bool destroying = false;
    bool surfaceLost =
        false; // top-level: another client destroyed its surface (children's with it)
};

// Window handles; a window's device context is the same slot under kTagDC.
using WindowTable = HandleTable<Wnd, kTagWindow>;

Wnd* find(HWND hwnd);    // null for a bad handle, sets no error
Wnd* checked(HWND hwnd); // null + ERROR_INVALID_WINDOW_HANDLE for a bad handle
bool is_top_level(const Wnd& w);
// Visible and every ancestor visible: only such windows take invalidation.
bool is_shown(HWND hwnd);
// Enabled and every ancestor enabled: only such windows take input.
bool takes_input(HWND hwnd);
// Client-area origin within the window's surface.
inline int client_offset_y(const Wnd& w) {
    return w.menuBar;
}
int client_height(const Wnd& w);
// All live windows, parents before children, in creation order.
std::vector<HWND> all_windows();
void all_windows(std::vector<HWND>& out); // the same into out, reusing its storage

// Surfaces (window.cpp).
void map_surface(Wnd& w);
void unmap_surface(Wnd& w);
void apply_geometry(HWND hwnd, int x, int y, int width, int height, bool repaint);
// A size the window system reports for a top-level window (the user or the
// window manager resized it).
void size_from_server(HWND hwnd, int width, int height);
void destroy_all_windows();

// Connection (connection.cpp).
void close_connection();

// Paint (paint.cpp).
void invalidate_client(Wnd& w, const RECT* rect, bool erase);
void clear_update(Wnd& w);
bool needs_paint(const Wnd& w);
void forget_paint_state(Wnd& w); // window going away
void forget_drawing(Wnd& w);     // its surface is re-made: the backend's drawing state goes
HDC dc_for(HWND hwnd);
bool brush_color(HBRUSH brush, COLORREF* color);

// Queue (queue.cpp).
void queue_input(const MSG& msg); // merges consecutive mouse moves
void queue_front(const MSG& msg); // next to be retrieved (TranslateMessage's characters)
bool queue_has_messages();
bool input_queued();     // a key or mouse message waits in the queue
bool move_queued_last(); // the queue ends with a mouse move, which the next one may replace
void drop_messages_for(HWND hwnd);
DWORD now_ms();

// Focus, capture, activation (focus.cpp).
void forget_focus_and_capture(HWND dying);
void on_focus_in(HWND topLevel);
void on_focus_out(HWND topLevel);
void on_top_level_shown(HWND topLevel);
void on_top_level_mapped(HWND topLevel);
void focus_on_activate(HWND topLevel); // DefWindowProc(WM_ACTIVATE)
HWND key_target(HWND eventWindow);     // the focus window, if it is in the same top-level window
HWND capture_window();

// Events (events.cpp): the backend's, read and waited for.
// Without blocking. Input read while earlier input waits in the queue is
// held back, unless `allInput`.
void process_pending_events(bool allInput);
// The other sources' turn (wait_sources.cpp): with `wait`, the backend's wait
// with their descriptors; without, only what is ready now.
void serve_wait_sources(bool wait);
// The held input that may go now, in order (held_input.cpp).
void hand_over_held(bool allInput);
void wait_for_events(); // blocks until an event arrives
POINT last_pointer();   // screen position of the last pointer event

// Keyboard (keyboard.cpp).
void translate_key(const keys::KeyRecord& key, DWORD time, HWND target);

// Top-level window properties (props.cpp).
void set_top_level_properties(const Wnd& w);
void set_name_properties(const Wnd& w);
void set_show_state(const Wnd& w, int cmdShow); // maximised or minimised, for the WM

} // namespace plat::core
