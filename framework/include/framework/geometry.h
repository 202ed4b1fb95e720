// SPDX-License-Identifier: MIT
// Points and rectangles in client-area pixels, y growing downward.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Adds wrapping arithmetic and comparison to the plain POINT; CRect below hands out its corner as
// one.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT pt) : POINT(pt) {}

    // Per component, first minus second; wraps instead of overflowing.
    CPoint operator-(POINT pt) const { return CPoint(Wrap(x, pt.x, -1), Wrap(y, pt.y, -1)); }
    CPoint operator+(POINT pt) const { return CPoint(Wrap(x, pt.x, 1), Wrap(y, pt.y, 1)); }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }

private:
    // Works in unsigned 32-bit, where overflow is defined as modulo 2^32; signed overflow would be
    // undefined. For example, 2147483647 + 1 gives -2147483648.
    static int Wrap(LONG a, LONG b, int sign) {
        auto ua = static_cast<std::uint32_t>(a);
        auto ub = static_cast<std::uint32_t>(b);
        return static_cast<int>(sign < 0 ? ua - ub : ua + ub);
    }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}

    // Negative when the edges are inverted, since nothing here normalizes them.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return CPoint(left, top); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Left and top are inside, right and bottom outside: {0, 0, 10, 10} holds (9, 9) but not (10,
    // 9), so an empty rectangle holds no point.
    bool PtInRect(POINT pt) const {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }
};
