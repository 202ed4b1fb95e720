// SPDX-License-Identifier: MIT
// The triangle on the real Vantric2: where its corners land at two client
// sizes, the blend between them, the black around it, and repaints; on
// each backend.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"

#include <array>
#include <cmath>
#include <cstdio>

using programs::Program;

namespace {

struct Vertex {
    double x, y; // in the 500 by 500 space, y down
    std::array<double, 3> rgb;
};
const Vertex kTriangle[] = {
    {110, 350, {1, 0, 0}},
    {4, 1, {0, 1, 0}},
    {450, 50, {0, static_cast<double>(0.6f), 1}},
};

// The colour smooth shading gives at a pixel's centre, or nullopt outside.
std::optional<std::uint32_t> expected_at(int px, int py, int width, int height) {
    double sx = (px + 0.5) * 500.0 / width, sy = (py + 0.5) * 500.0 / height;
    const Vertex &a = kTriangle[0], &b = kTriangle[1], &c = kTriangle[2];
    double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    double wa = ((b.x - sx) * (c.y - sy) - (c.x - sx) * (b.y - sy)) / area;
    double wb = ((c.x - sx) * (a.y - sy) - (a.x - sx) * (c.y - sy)) / area;
    double wc = 1 - wa - wb;
    if (wa < 0 || wb < 0 || wc < 0)
        return std::nullopt;
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        double v = wa * a.rgb[static_cast<size_t>(i)] + wb * b.rgb[static_cast<size_t>(i)] +
                   wc * c.rgb[static_cast<size_t>(i)];
        out = (out << 8) | static_cast<std::uint32_t>(std::lround(v * 255));
    }
    return out;
}

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06x", v);
    return buf;
}

::testing::AssertionResult close_to(std::uint32_t got, std::uint32_t want) {
    for (int shift : {16, 8, 0}) {
        int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(d) > 3)
            return ::testing::AssertionFailure() << "got " << hex(got) << ", want " << hex(want);
    }
    return ::testing::AssertionSuccess();
}

// A pixel a few pixels from vertex v toward the centroid: inside, and
// nearly the vertex's own colour.
std::pair<int, int> near_vertex(const Vertex& v, int width, int height) {
    double cx = (kTriangle[0].x + kTriangle[1].x + kTriangle[2].x) / 3;
    double cy = (kTriangle[0].y + kTriangle[1].y + kTriangle[2].y) / 3;
    double px = v.x * width / 500, py = v.y * height / 500;
    double dx = cx * width / 500 - px, dy = cy * height / 500 - py;
    double len = std::hypot(dx, dy);
    return {static_cast<int>(px + dx / len * 6), static_cast<int>(py + dy / len * 6)};
}

void check_picture(Program& p, int width, int height) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::vector<std::pair<int, int>> inside;
    for (const Vertex& v : kTriangle)
        inside.push_back(near_vertex(v, width, height));
    inside.push_back({width * 188 / 500, height * 134 / 500}); // the centroid
    // A repaint for the new size may still be on its way: wait for the
    // expected picture, then check it point by point (the messages).
    p.driver().waitFor([&] {
        for (auto [x, y] : inside)
            if (!close_to(p.viewPixel(x, y), expected_at(x, y, width, height).value_or(0)))
                return false;
        return true;
    });
    for (auto [x, y] : inside) {
        auto want = expected_at(x, y, width, height);
        ASSERT_TRUE(want.has_value()) << x << "," << y;
        EXPECT_TRUE(close_to(p.viewPixel(x, y), *want)) << "at " << x << "," << y;
    }
    for (auto [x, y] :
         {std::pair{5, height - 5}, std::pair{width - 5, height - 5}, std::pair{width - 3, 2}}) {
        EXPECT_FALSE(expected_at(x, y, width, height).has_value());
        EXPECT_EQ(p.viewPixel(x, y), 0u) << "black outside, at " << x << "," << y;
    }
}

} // namespace

class Triangle : public testing::TestWithParam<programs::Backend> {};

TEST_P(Triangle, CornersLandOnTheirPixelsStretchedToTheClientArea) {
    std::unique_ptr<Program> program = programs::Start(GetParam(), VANTRIC2_EXE);
    ASSERT_TRUE(program);
    Program& p = *program;
    ASSERT_TRUE(p.waitForFrame("Untitled - Vantric2"));
    ASSERT_TRUE(p.setViewSize(500, 500));
    check_picture(p, 500, 500);
    auto first = p.driver().grab(p.view());
    testsupport::XRect frame500 = p.driver().rect(p.frame());

    ASSERT_TRUE(p.setViewSize(1000, 250));
    check_picture(p, 1000, 250);

    // No client height at all: survives, and the picture comes back.
    // It has handled the resize once its view is laid out at the new width
    // and the least height the display allows (X: 1, Wayland: none).
    testsupport::XRect bar = p.menuBar();
    int extraWidth = p.driver().rect(p.frame()).width - p.view().width;
    p.driver().resize(p.frame(), 600, bar.height);
    EXPECT_TRUE(p.driver().waitFor([&] {
        testsupport::XRect v = p.view();
        return v.width == 600 - extraWidth && v.height <= 1;
    })) << "the view laid out for no client height";
    ASSERT_TRUE(p.running());
    p.driver().resize(p.frame(), frame500.width, frame500.height);
    ASSERT_TRUE(p.driver().waitFor([&] {
        testsupport::XRect v = p.view();
        return v.width == 500 && v.height == 500;
    }));
    p.settle();
    EXPECT_TRUE(p.driver().waitFor([&] { return p.driver().grab(p.view()) == first; }))
        << "the same picture at the same size";

    p.driver().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Backends, Triangle, testing::ValuesIn(programs::MenuKeyBackends()),
                         [](const auto& row) { return programs::BackendName(row.param); });
