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
    backend().gl_destroy_drawable(it->second.drawable);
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
    with_current_released(
        hwnd, [&] { s.drawable = backend().gl_remake_drawable(hwnd, s.format, s.drawable); });
}

// A paint that drew with the window's current context into a single-buffered
// window is over: a backend without a front buffer presents it now.
void on_window_painted(HWND hwnd) {
    const Surface* s = surface_of(hwnd);
    HDC dc = state().currentDC;
    if (s && !s->doubleBuffer && dc && hwnd_from_dc(dc) == hwnd)
        backend().gl_single_buffered_painted(s->drawable);
}

void watch_windows() {
    static bool added = false;
    if (!added) {
        add_destroy_hook(&on_window_destroyed);
        add_paint_hook(&on_window_painting);
        add_present_hook(&on_window_painted);
        added = true;
    }
}

bool formats_or_fail() {
    if (formats_available())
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
    if (!formats_or_fail())
        return 0;
    int chosen = choose_pixel_format(*pfd);
    if (!chosen)
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return chosen;
}

int DescribePixelFormat(HDC hdc, int pixelFormat, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd) {
    if (SeamShouldFail(SeamCall::DescribePixelFormat) || !window_of(hdc) || !formats_or_fail())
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
    if (!hwnd || !formats_or_fail())
        return FALSE;
    const FormatRecord* record = format_record(pixelFormat);
    if (!record) {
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
    DWORD error = ERROR_SUCCESS;
    GlDrawable drawable = backend().gl_make_drawable(hwnd, pixelFormat, &error);
    if (!drawable) {
        SetLastError(error);
        return FALSE;
    }
    watch_windows();
    surfaces()[hwnd] = Surface{pixelFormat, record->doubleBuffer, drawable};
    return TRUE;
}
