// SPDX-License-Identifier: MIT
// Test windows for the binding: a shown top-level parent with a child view
// that is not yet mapped, as a view is when its WM_CREATE sets the format.
#pragma once

// gtest first: Xlib's macros (None, Bool, Status) would clash with its names.
#include <gtest/gtest.h>

#include "internal.h"
#include "x11/x11.h"
#include "platform/platform.h"
#include "program_request.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>

namespace gltest {

inline const char* window_class() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "GlTestWindow";
        registered = RegisterClass(&wc) != 0;
    }
    return "GlTestWindow";
}

struct GlWindow {
    HWND parent = nullptr;
    HWND view = nullptr;
    HDC dc = nullptr;
    static constexpr int kWidth = 64, kHeight = 48;

    GlWindow() {
        parent = CreateWindowEx(0, window_class(), "gl test", WS_POPUP, 10, 10, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowEx(0, window_class(), "", WS_CHILD, 0, 0, kWidth, kHeight, parent,
                              nullptr, nullptr, nullptr);
        dc = view ? GetDC(view) : nullptr;
    }
    ~GlWindow() {
        if (parent && IsWindow(parent))
            DestroyWindow(parent);
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ok() const { return parent && view && dc; }
    void show() {
        ShowWindow(view, SW_SHOW);
        ShowWindow(parent, SW_SHOW);
        XSync(plat::x11::display(), False);
    }
    // The pixel the X server shows at (x, y) of the view, as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const {
        XImage* image =
            XGetImage(plat::x11::display(), plat::x11::xwindow(view), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFFu;
        unsigned long p = XGetPixel(image, 0, 0);
        auto part = [&](unsigned long mask) {
            if (!mask)
                return 0u;
            unsigned long v = (p & mask) >> std::countr_zero(mask);
            unsigned long max = mask >> std::countr_zero(mask);
            return static_cast<unsigned>(v * 255 / max);
        };
        std::uint32_t rgb =
            part(image->red_mask) << 16 | part(image->green_mask) << 8 | part(image->blue_mask);
        XDestroyImage(image);
        return rgb;
    }
};

// A handle the layer never gave out.
template <class H> H forged(std::uintptr_t v = 0xDEAD0) {
    return reinterpret_cast<H>(v);
}

} // namespace gltest
