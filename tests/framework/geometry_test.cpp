// SPDX-License-Identifier: MIT
// Points and rectangles.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

#include <climits>

namespace {

// Checks point arithmetic per component, with wrapping at the ends of the 32-bit range, and the
// size and edges of rectangles.
TEST(Geometry, PointDifferenceIsFirstMinusSecondPerComponent) {
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 10), CPoint(3, -3));
    EXPECT_EQ(CPoint(-4, 0) - (POINT{-4, 9}), CPoint(0, -9));
    EXPECT_EQ(CPoint(1, 2) + CPoint(10, 20), CPoint(11, 22));
    // The whole 32-bit range: no overflow, the result wraps.
    EXPECT_EQ(CPoint(INT_MIN, INT_MAX) - CPoint(1, -1), CPoint(INT_MAX, INT_MIN));
    CPoint origin;
    EXPECT_EQ(origin, CPoint(0, 0));
}

TEST(Geometry, RectangleSizes) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The left and top edges belong to the rectangle, the right edge does not: x runs from 10 to
    // 109, which makes the width 100.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    EXPECT_TRUE(CRect().IsRectEmpty());
}

} // namespace
