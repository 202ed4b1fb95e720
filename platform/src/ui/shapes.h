// SPDX-License-Identifier: MIT
// What the two painters draw alike, written once: the X11 painter
// (x11/painter.cpp) and the software canvas (canvas/canvas.cpp) must give the
// same pixels, and the canvas comparison test holds them to it. The shapes
// are drawn with the painter's own `fill(const RECT&, COLORREF)`.
#pragma once

#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace plat::ui::shapes {

template <typename Painter> void frame(Painter& p, const RECT& r, COLORREF color) {
    p.fill({r.left, r.top, r.right, r.top + 1}, color);
    p.fill({r.left, r.bottom - 1, r.right, r.bottom}, color);
    p.fill({r.left, r.top, r.left + 1, r.bottom}, color);
    p.fill({r.right - 1, r.top, r.right, r.bottom}, color);
}

template <typename Painter> void bevel(Painter& p, const RECT& r, bool raised) {
    // Outer ring: light/dark; inner ring: face-light/shadow, as the classic 3D look.
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = RGB(0, 0, 0);
    COLORREF outerTL = raised ? light : shadow, outerBR = raised ? dark : light;
    COLORREF innerTL = raised ? face : dark, innerBR = raised ? shadow : face;
    auto ring = [&](const RECT& q, COLORREF tl, COLORREF br) {
        p.fill({q.left, q.top, q.right - 1, q.top + 1}, tl);
        p.fill({q.left, q.top, q.left + 1, q.bottom - 1}, tl);
        p.fill({q.left, q.bottom - 1, q.right, q.bottom}, br);
        p.fill({q.right - 1, q.top, q.right, q.bottom}, br);
    };
    ring(r, outerTL, outerBR);
    ring({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, innerTL, innerBR);
}

template <typename Painter> void dotted_frame(Painter& p, const RECT& r, COLORREF color) {
    for (LONG x = r.left; x < r.right; x += 2) {
        p.fill({x, r.top, x + 1, r.top + 1}, color);
        p.fill({x, r.bottom - 1, x + 1, r.bottom}, color);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        p.fill({r.left, y, r.left + 1, y + 1}, color);
        p.fill({r.right - 1, y, r.right, y + 1}, color);
    }
}

// The underline of a label's mnemonic, under the text's bytes [at, at +
// length) of a line drawn at (x, top); `width` measures a prefix of the text.
// At least one pixel wide, so a mnemonic on a zero-width character still shows.
template <typename Width>
RECT underline(std::string_view text, size_t at, size_t length, int x, int top, int ascent,
               int descent, const Width& width) {
    int from = x + width(text.substr(0, at));
    int to = x + width(text.substr(0, at + length));
    int y = top + ascent + std::max(1, descent / 2);
    return {from, y, std::max(to, from + 1), y + 1};
}

// An ARGB pixel over an opaque background, by its (straight) alpha, rounded.
inline COLORREF blend(std::uint32_t argb, COLORREF background) {
    unsigned a = argb >> 24;
    auto mix = [a](unsigned over, unsigned under) {
        return static_cast<BYTE>((over * a + under * (255 - a) + 127) / 255);
    };
    return RGB(mix((argb >> 16) & 0xFF, GetRValue(background)),
               mix((argb >> 8) & 0xFF, GetGValue(background)),
               mix(argb & 0xFF, GetBValue(background)));
}

} // namespace plat::ui::shapes
