// What the parts of platform/ share among themselves (core, gl, res, ui).
// Nothing above platform/ includes this file.
#pragma once

#include "platform/platform.h"

#include <X11/Xlib.h>

namespace plat {

// --- the connection (core) ---
Display* display(); // the open connection, or null before PlatformOpenDisplay
int screen();

// Traps X protocol errors around requests that can fail. finish() syncs with
// the server and returns the first error code seen (0 = none); the destructor
// syncs too and restores the previous handler. Nests.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    int finish();

private:
    int (*previous_)(Display*, XErrorEvent*);
    bool finished_ = false;
    int code_ = 0;
};
DWORD last_error_from_x(int xErrorCode); // BadWindow -> 1400, BadValue -> 87, ...

// --- windows (core) ---
::Window xwindow(HWND hwnd);           // 0 for a bad handle
HWND hwnd_from_xwindow(::Window win);  // null when the X window is not ours
bool is_mapped(HWND hwnd);
// Re-creates a window that was never mapped with another visual (SetPixelFormat);
// HWND and its HDC stay the same. Children, properties and state are carried over.
bool recreate_xwindow(HWND hwnd, Visual* visual, int depth);
HWND hwnd_from_dc(HDC hdc); // null for a bad handle; sets no error

// Called for each window just before its record goes (after WM_NCDESTROY),
// so other parts can drop what they keep per window (pixel format, menu bar).
using DestroyHook = void (*)(HWND);
void add_destroy_hook(DestroyHook hook);

// Height in pixels of the strip above the client area that the menu bar uses.
// Changing it re-lays the client area and sends WM_SIZE.
void set_menu_bar_height(HWND topLevel, int pixels);
int menu_bar_height(HWND topLevel);

// DefWindowProc asks these first (menus, dialogs); true means handled.
using DefProcHook = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
void add_defproc_hook(DefProcHook hook);

// X events on windows that are not HWNDs (popup menus) go to these first; true = consumed.
using XEventHook = bool (*)(XEvent& event);
void add_xevent_hook(XEventHook hook);

} // namespace plat
