// SPDX-License-Identifier: MIT
// ChoosePixelFormat, DescribePixelFormat, GetPixelFormat, SetPixelFormat.
#include "gl/configs.h"
#include "gl/state.h"
#include "gl/surfaces.h"
#include "internal.h"

#include <unordered_map>

namespace plat::gl {

namespace {

std::unordered_map<HWND, Surface>& surfaces() {
    return state().surfaces;
}

void on_window_destroyed(HWND hwnd) {
    auto it = surfaces().find(hwnd);
    if (it == surfaces().end())
        return;
    release_current_on(hwnd);
    if (Display* dpy = display()) {
        // The X window may already be gone, and the GLX drawable with it.
        XErrorTrap trap;
        glXDestroyWindow(dpy, it->second.drawable);
    }
    surfaces().erase(it);
}

POINT client_size(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
}

// Mesa's software driver measures a drawable when a context is first bound
// to it, and at the first drawing after each swap or flush that drew; never
// in between. A view binds its context in WM_CREATE and is laid out after,
// so its first frame took the creation size (shifted or cut, and left so
// until the next paint). A drawable made anew is measured anew: a paint
// before the first swap gets one when the window's size has changed since
// the measure. Single-buffered windows, whose flushes the layer does not
// see, get one whenever the size differs from the last one made.
void on_window_painting(HWND hwnd) {
    auto it = surfaces().find(hwnd);
    if (it == surfaces().end() || it->second.swapped || it->second.measuredWidth < 0)
        return;
    Surface& s = it->second;
    POINT size = client_size(hwnd);
    if (size.x == s.measuredWidth && size.y == s.measuredHeight)
        return;
    s.measuredWidth = s.measuredHeight = -1;
    with_current_released(hwnd, [&] {
        Display* dpy = display();
        XErrorTrap trap;
        glXDestroyWindow(dpy, s.drawable);
        s.drawable = glXCreateWindow(dpy, format_config(s.format), xwindow(hwnd), nullptr);
        if (trap.finish())
            s.drawable = 0;
    });
}

void watch_windows() {
    static bool added = false;
    if (!added) {
        add_destroy_hook(&on_window_destroyed);
        add_paint_hook(&on_window_painting);
        added = true;
    }
}

bool glx_or_fail() {
    if (glx_available())
        return true;
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

} // namespace

HWND window_of(HDC hdc) {
    HWND hwnd = hdc ? hwnd_from_dc(hdc) : nullptr;
    if (!hwnd)
        SetLastError(ERROR_INVALID_HANDLE);
    return hwnd;
}

void note_bound(HWND hwnd) {
    auto it = surfaces().find(hwnd);
    if (it == surfaces().end() || it->second.measuredWidth >= 0)
        return;
    POINT size = client_size(hwnd);
    it->second.measuredWidth = size.x;
    it->second.measuredHeight = size.y;
}

void note_swapped(HWND hwnd) {
    auto it = surfaces().find(hwnd);
    if (it != surfaces().end())
        it->second.swapped = true;
}

const Surface* surface_of(HWND hwnd) {
    auto it = surfaces().find(hwnd);
    return it == surfaces().end() ? nullptr : &it->second;
}

} // namespace plat::gl

using namespace plat;
using namespace plat::gl;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (SeamShouldFail(SeamCall::ChoosePixelFormat) || !window_of(hdc))
        return 0;
    if (!pfd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!glx_or_fail())
        return 0;
    int chosen = choose_pixel_format(*pfd);
    if (!chosen)
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return chosen;
}

int DescribePixelFormat(HDC hdc, int pixelFormat, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd) {
    if (SeamShouldFail(SeamCall::DescribePixelFormat) || !window_of(hdc) || !glx_or_fail())
        return 0;
    const int count = format_count();
    if (!pfd)
        return count;
    if (bytes < sizeof(PIXELFORMATDESCRIPTOR)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const FormatRecord* record = format_record(pixelFormat);
    if (!record) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    *pfd = describe_format(*record, software_renderer());
    return count;
}

int GetPixelFormat(HDC hdc) {
    HWND hwnd = window_of(hdc);
    if (!hwnd)
        return 0;
    const Surface* s = surface_of(hwnd);
    if (!s) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    return s->format;
}

BOOL SetPixelFormat(HDC hdc, int pixelFormat, const PIXELFORMATDESCRIPTOR*) {
    if (SeamShouldFail(SeamCall::SetPixelFormat))
        return FALSE;
    HWND hwnd = window_of(hdc);
    if (!hwnd || !glx_or_fail())
        return FALSE;
    const XVisualInfo* visual = format_visual(pixelFormat);
    if (!visual) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (const Surface* s = surface_of(hwnd)) {
        // A window's format is set once; setting the same one again is harmless.
        if (s->format == pixelFormat)
            return TRUE;
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    Display* dpy = display();
    // The layer made the X window and knows its visual; asking the server
    // would cost two round trips.
    Visual* current = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    if (!xwindow_format(xwindow(hwnd), &current, &colormap, &depth)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // X fixes a window's visual when it is made, so a window with another
    // visual is made again (the handles stay).
    if (XVisualIDFromVisual(current) != visual->visualid) {
        DWORD before = GetLastError();
        SetLastError(ERROR_SUCCESS);
        if (!recreate_xwindow(hwnd, visual->visual, visual->depth)) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_INVALID_PIXEL_FORMAT);
            return FALSE;
        }
        SetLastError(before);
    }
    GLXWindow drawable = 0;
    {
        XErrorTrap trap;
        drawable = glXCreateWindow(dpy, format_config(pixelFormat), xwindow(hwnd), nullptr);
        if (int error = trap.finish(); error || !drawable) {
            if (drawable)
                glXDestroyWindow(dpy, drawable);
            SetLastError(error ? last_error_from_x(error) : ERROR_INVALID_PIXEL_FORMAT);
            return FALSE;
        }
    }
    watch_windows();
    surfaces()[hwnd] = Surface{pixelFormat, format_record(pixelFormat)->doubleBuffer, drawable};
    return TRUE;
}
