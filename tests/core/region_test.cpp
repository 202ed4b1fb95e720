// SPDX-License-Identifier: MIT
// The update region's rectangle set: after each case's adds and subtracts it
// covers exactly the pixels a grid of flags says, with no rectangle counted
// twice, and its bounding box is that of those pixels (what GetUpdateRect and
// BeginPaint give).
#include <gtest/gtest.h>

#include "core/region.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using plat::core::RectRegion;

// Tests RectRegion against a plain grid of flags. Every Step is applied twice, to the region by
// add or subtract and to the grid by set_pixels; expect_matches then turns the region's rectangles
// back into pixel counts and compares. One test walks a table of named shapes with hand-written
// bounds, the other runs random steps and works out the bounds from the grid. The steps must run
// in the same order on both sides, since a cut affects only what was added before it.
struct Step {
    bool add;
    RECT r;
};

// The bounds are those after the last step; four zeros stand for an empty region.
struct Case {
    const char* what;
    std::vector<Step> steps;
    RECT bounds;
};

// Coordinate -4 lands at index 0 and 19 at index 23. The grid accesses are not range-checked, so a
// new case must keep to these limits or enlarge both constants.
constexpr int kSize = 24; // every case stays inside [-4, 20)
constexpr int kOrigin = 4;

using Grid = std::array<std::array<int, kSize>, kSize>;

// Right and bottom edges are excluded. An empty or inverted rectangle runs no loop, which is the
// behaviour expected of the region too.
void set_pixels(Grid& g, const Step& s) {
    for (LONG y = s.r.top; y < s.r.bottom; ++y)
        for (LONG x = s.r.left; x < s.r.right; ++x)
            g[static_cast<size_t>(y + kOrigin)][static_cast<size_t>(x + kOrigin)] = s.add ? 1 : 0;
}

// The region's coverage, each pixel counted once per rectangle holding it.
Grid coverage(const RectRegion& region) {
    Grid g{};
    // Counting instead of setting a flag is what exposes overlap: a pixel held by two rectangles
    // gives 2 where the grid has 1.
    for (const RECT& r : region.rects())
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                ++g[static_cast<size_t>(y + kOrigin)][static_cast<size_t>(x + kOrigin)];
    return g;
}

// The first wrong pixel ends this helper but not its caller, which goes on to check the bounds.
void expect_matches(const RectRegion& region, const Grid& want, const char* what) {
    Grid have = coverage(region);
    for (size_t y = 0; y < kSize; ++y)
        for (size_t x = 0; x < kSize; ++x)
            ASSERT_EQ(have[y][x], want[y][x]) << what << ": pixel " << static_cast<int>(x) - kOrigin
                                              << "," << static_cast<int>(y) - kOrigin;
    // A rectangle without area covers no pixel, so the grid comparison cannot notice it.
    for (const RECT& r : region.rects())
        EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << what << ": an empty rectangle kept";
}

const Case kCases[] = {
    {"nothing", {}, {0, 0, 0, 0}},
    {"one rectangle", {{true, {2, 3, 7, 9}}}, {2, 3, 7, 9}},
    {"empty and inverted rectangles add nothing",
     {{true, {5, 5, 5, 9}}, {true, {5, 5, 9, 5}}, {true, {9, 9, 5, 5}}},
     {0, 0, 0, 0}},
    {"the same rectangle twice", {{true, {1, 1, 4, 4}}, {true, {1, 1, 4, 4}}}, {1, 1, 4, 4}},
    {"overlapping", {{true, {0, 0, 6, 6}}, {true, {3, 3, 10, 8}}}, {0, 0, 10, 8}},
    {"apart: the box spans the gap",
     {{true, {0, 0, 2, 2}}, {true, {10, 12, 12, 14}}},
     {0, 0, 12, 14}},
    {"negative coordinates", {{true, {-4, -3, 2, 1}}}, {-4, -3, 2, 1}},
    {"a hole in the middle keeps the box",
     {{true, {0, 0, 10, 10}}, {false, {3, 3, 7, 7}}},
     {0, 0, 10, 10}},
    {"cutting the right half shrinks the box",
     {{true, {0, 0, 10, 10}}, {false, {5, -2, 15, 15}}},
     {0, 0, 5, 10}},
    {"cutting the top band shrinks the box",
     {{true, {0, 0, 10, 10}}, {false, {0, 0, 10, 4}}},
     {0, 4, 10, 10}},
    {"cutting all of it empties it", {{true, {2, 2, 8, 8}}, {false, {0, 0, 16, 16}}}, {0, 0, 0, 0}},
    {"cutting one of two leaves the other",
     {{true, {0, 0, 3, 3}}, {true, {10, 10, 14, 14}}, {false, {0, 0, 3, 3}}},
     {10, 10, 14, 14}},
    {"cutting outside changes nothing",
     {{true, {0, 0, 4, 4}}, {false, {6, 6, 9, 9}}},
     {0, 0, 4, 4}},
    {"an empty cut changes nothing", {{true, {0, 0, 4, 4}}, {false, {2, 2, 2, 4}}}, {0, 0, 4, 4}},
    {"added back after a cut",
     {{true, {0, 0, 10, 10}}, {false, {2, 2, 8, 8}}, {true, {4, 4, 12, 6}}},
     {0, 0, 12, 10}},
    {"a cross of bands",
     {{true, {4, 0, 6, 16}}, {true, {0, 7, 16, 9}}, {false, {4, 7, 6, 9}}},
     {0, 0, 16, 16}},
};

TEST(RectRegion, CoversThePixelsOfEachCaseOnceAndBoundsThem) {
    for (const Case& c : kCases) {
        RectRegion region;
        Grid want{};
        for (const Step& s : c.steps) {
            s.add ? region.add(s.r) : region.subtract(s.r);
            set_pixels(want, s);
        }
        expect_matches(region, want, c.what);
        // Emptiness is read from the expected box, so a new case whose covered pixels end exactly
        // at right 0 and bottom 0 would be mistaken for an empty one.
        EXPECT_EQ(region.empty(), c.bounds.right == 0 && c.bounds.bottom == 0) << c.what;
        RECT b = region.bounds();
        EXPECT_EQ(b.left, c.bounds.left) << c.what;
        EXPECT_EQ(b.top, c.bounds.top) << c.what;
        EXPECT_EQ(b.right, c.bounds.right) << c.what;
        EXPECT_EQ(b.bottom, c.bounds.bottom) << c.what;
    }
}

// Long mixed runs find what the table's few shapes miss.
TEST(RectRegion, RandomAddsAndCutsMatchAGrid) {
    // The fixed seed repeats the same runs, so a failure can be reproduced.
    std::mt19937 random(7);
    // Both ends are included: 20 can be drawn, but as an excluded right or bottom edge it still
    // reaches only pixel 19.
    std::uniform_int_distribution<int> coord(-kOrigin, kSize - kOrigin);
    for (int run = 0; run < 200; ++run) {
        RectRegion region;
        Grid want{};
        for (int i = 0; i < 12; ++i) {
            // About two steps in three add. The corners are not sorted, so fewer than a quarter of
            // the rectangles have any area; the others exercise empty and inverted input.
            Step s{random() % 3 != 0, {coord(random), coord(random), coord(random), coord(random)}};
            s.add ? region.add(s.r) : region.subtract(s.r);
            set_pixels(want, s);
        }
        expect_matches(region, want, "random run");
        // Start values beyond the opposite ends of the grid, so the first set pixel replaces all
        // four; with no pixel set, right stays below left and marks the region as empty.
        LONG left = kSize, top = kSize, right = -kSize, bottom = -kSize;
        for (size_t y = 0; y < kSize; ++y)
            for (size_t x = 0; x < kSize; ++x)
                if (want[y][x]) {
                    LONG px = static_cast<LONG>(x) - kOrigin, py = static_cast<LONG>(y) - kOrigin;
                    left = std::min(left, px);
                    top = std::min(top, py);
                    // One past the pixel, because the edge is excluded: a lone pixel at 5 gives
                    // left 5 and right 6.
                    right = std::max(right, px + 1);
                    bottom = std::max(bottom, py + 1);
                }
        RECT b = region.bounds();
        if (right < left) {
            EXPECT_TRUE(region.empty());
            continue;
        }
        EXPECT_EQ(b.left, left);
        EXPECT_EQ(b.top, top);
        EXPECT_EQ(b.right, right);
        EXPECT_EQ(b.bottom, bottom);
    }
}

} // namespace
