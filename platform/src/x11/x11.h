// SPDX-License-Identifier: MIT
// What the X11 backend offers the layer's other files and the X11 tests: the
// connection, its atoms and X error trapping. Only while an X11 session is
// open (null / 0 before).
#pragma once

#include "input.h"
#include "platform/platform.h"

#include <X11/Xlib.h>

#include <memory>

namespace plat::ui {
class Painter;
}

namespace plat::x11 {

Display* display(); // the open connection, or null before PlatformOpenDisplay
int screen();

// The atoms the layer uses, interned together when the display opens. One
// list, so a field and its name cannot drift apart.
#define VANTRIC_ATOMS(X)                                                                           \
    X(UTF8_STRING)                                                                                 \
    X(WM_PROTOCOLS)                                                                                \
    X(WM_DELETE_WINDOW)                                                                            \
    X(WM_COLORMAP_WINDOWS)                                                                         \
    X(_MOTIF_WM_HINTS)                                                                             \
    X(_NET_WM_NAME)                                                                                \
    X(_NET_WM_ICON_NAME)                                                                           \
    X(_NET_WM_ICON)                                                                                \
    X(_NET_WM_PID)                                                                                 \
    X(_NET_WM_PING)                                                                                \
    X(_NET_WM_STATE)                                                                               \
    X(_NET_WM_STATE_MAXIMIZED_VERT)                                                                \
    X(_NET_WM_STATE_MAXIMIZED_HORZ)                                                                \
    X(_NET_WM_STATE_MODAL)                                                                         \
    X(_NET_WM_WINDOW_TYPE)                                                                         \
    X(_NET_WM_WINDOW_TYPE_DIALOG)                                                                  \
    X(_NET_FRAME_EXTENTS)                                                                          \
    X(_NET_REQUEST_FRAME_EXTENTS)                                                                  \
    X(_NET_SUPPORTED)                                                                              \
    X(_NET_SUPPORTING_WM_CHECK)                                                                    \
    X(_NET_CURRENT_DESKTOP)                                                                        \
    X(_NET_WORKAREA)

struct Atoms {
#define VANTRIC_ATOM_FIELD(name) Atom name = 0;
    VANTRIC_ATOMS(VANTRIC_ATOM_FIELD)
#undef VANTRIC_ATOM_FIELD
};
const Atoms& atoms(); // of the open connection

// Traps X protocol errors around requests that can fail. Only errors of
// requests made on our connection while the trap is alive count (errors are
// matched by display and request serial, so an older error that arrives late
// goes to whoever made it, and another connection's never lands here).
// finish() syncs with the server and returns the first error code seen
// (0 = none); the destructor syncs too. Nests. Outside every trap, errors are
// recorded (see unexpected_x_errors), told on stderr in debug builds, and
// never end the process.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    int finish();

private:
    friend int record_x_error(Display*, XErrorEvent*);
    unsigned long firstSerial_ = 0;
    XErrorTrap* outer_ = nullptr;
    bool active_ = false; // on the stack of traps
    bool finished_ = false;
    int code_ = 0;
};
DWORD last_error_from_x(int xErrorCode); // BadWindow -> 1400, BadValue -> 87, ...
int unexpected_x_errors();               // errors no trap claimed, since the display opened

// The keysym of a key as pressed without modifiers, in the keyboard group that
// is active; where that group has a character other than a Latin one (a
// Cyrillic layout), the first group's Latin one for the same key, so Alt+H
// and menu letters work whichever layout is active.
KeySym key_symbol(const XKeyEvent& event);
keys::KeyRecord key_record(const XKeyEvent& event); // what the core reads from a key

// Windows' X windows (surfaces.cpp).
::Window xwindow(HWND hwnd);          // 0 for a bad handle; also from a test's driver thread
HWND hwnd_from_xwindow(::Window win); // null when the X window is not ours
// The visual, colormap and depth our window's X window was made with, known
// without a round trip to the server; false for an X window that is not an HWND's.
bool xwindow_format(::Window win, Visual** visual, Colormap* colormap, int* depth);
Visual* visual_of(HWND hwnd);    // null for a bad handle
Colormap colormap_of(HWND hwnd); // its own, else the screen's default
// Re-creates a window that was never mapped with another visual (SetPixelFormat);
// HWND and its HDC stay the same. Children, properties and state are carried over.
bool recreate_xwindow(HWND hwnd, Visual* visual, int depth);

// The X window of an open menu popup; 0 for none.
::Window popup_xwindow(PopupId popup);

// Every X event goes to these first, as it is read, before it becomes a
// record; true = consumed. For tests that answer X requests of their own (a
// paint probe) or watch events of windows that are not ours.
using XEventHook = bool (*)(XEvent& event);
void add_xevent_hook(XEventHook hook);

// Pixel value of a 0x00BBGGRR colour for a window of this visual and colormap:
// from the masks on a TrueColor visual (or a DirectColor one on a colormap of
// our own, which holds a linear ramp); allocated once in the colormap on
// every other visual (8-bit PseudoColor, the default DirectColor colormap).
unsigned long pixel_for_colorref(Visual* visual, Colormap colormap, DWORD colorref);

} // namespace plat::x11
