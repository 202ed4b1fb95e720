// SPDX-License-Identifier: MIT
// The lit cube on the real Vantric4: the face colour the lighting gives, the
// turn a left drag makes, the zoom of a right drag, and a drag that ends
// outside the window; on each backend. On kwin, a finger's drag.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#ifdef VANTRIC_E2E_KWIN
#include "kwin_driver.h"
#endif

#include <cmath>

using programs::Program;

namespace {

// A face turned straight at the viewer, in its material's channel: the light
// model's ambient (0.2) and light 0's ambient (0.1) on a material of 1, plus
// light 0's diffuse 0.7 times the cosine between the normal (0, 0, 1) and the
// light direction (5, 5, 5).
int facing_channel() {
    double cosine = 5.0 / std::sqrt(75.0);
    return static_cast<int>(std::lround((0.2 + 0.1 + 0.7 * cosine) * 255));
}

bool is_channel(std::uint32_t pixel, int shift) {
    for (int s : {16, 8, 0}) {
        int v = static_cast<int>((pixel >> s) & 0xFF);
        int want = s == shift ? facing_channel() : 0;
        if (std::abs(v - want) > 2)
            return false;
    }
    return true;
}
constexpr int kRed = 16, kGreen = 8, kBlue = 0;
constexpr testsupport::Button kLeft = testsupport::Button::Left,
                              kRight = testsupport::Button::Right;

class Cube : public testing::TestWithParam<programs::Backend> {
protected:
    void SetUp() override {
        p = programs::Start(GetParam(), VANTRIC4_EXE);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->waitForFrame("Untitled - Vantric4"));
        ASSERT_TRUE(p->setViewSize(400, 400));
    }
    void TearDown() override {
        if (!p)
            return;
        p->driver().close(p->frame());
        auto r = p->finish();
        EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    }
    std::uint32_t centre() { return p->viewPixel(200, 200); }
    // Drags from the view's centre by (dx, dy) in steps of `step` pixels with `button`.
    void drag(testsupport::Button button, int dx, int dy, int step = 2) {
        testsupport::XRect v = p->view();
        p->driver().drag(button, v.x + 200, v.y + 200, dx, dy, step);
        p->settle();
    }
    // Width of the facing face of this channel along the middle row.
    int faceWidth(int shift = kBlue) {
        testsupport::XRect v = p->view();
        auto row = p->driver().grab({v.x, v.y + 200, v.width, 1});
        int n = 0;
        for (auto px : row)
            n += is_channel(px, shift) ? 1 : 0;
        return n;
    }
    bool showing(const std::vector<std::uint32_t>& picture) {
        return p->driver().waitFor([&] { return p->driver().grab(p->view()) == picture; });
    }
    bool leaving(const std::vector<std::uint32_t>& picture) {
        return p->driver().waitFor([&] { return p->driver().grab(p->view()) != picture; });
    }
    std::unique_ptr<Program> p;
};

} // namespace

TEST_P(Cube, UnrotatedFrontFaceIsCentredInItsLitColour) {
    p->settle();
    EXPECT_TRUE(p->driver().waitFor([&] { return is_channel(centre(), kBlue); }))
        << std::hex << centre();
    // Centred: the face reaches as far left as right.
    testsupport::XRect v = p->view();
    auto row = p->driver().grab({v.x, v.y + 200, v.width, 1});
    int first = -1, last = -1;
    for (int i = 0; i < v.width; ++i)
        if (is_channel(row[static_cast<size_t>(i)], kBlue)) {
            first = first < 0 ? i : first;
            last = i;
        }
    ASSERT_GT(first, 0);
    EXPECT_NEAR(first, v.width - 1 - last, 2);
}

TEST_P(Cube, LeftDragTurnsTheCubeAboutZThenX) {
    p->settle();
    auto unrotated = p->driver().grab(p->view());
    drag(kLeft, 90, 0); // m_dAngleZ 45: the program is alive and turns
    EXPECT_TRUE(leaving(unrotated));
    drag(kLeft, 90, 0); // m_dAngleZ 90: a quarter turn about the viewing axis looks the same
    EXPECT_TRUE(showing(unrotated));
    drag(kLeft, 0, 180); // m_dAngleX 90 after Z 90 turns the red face to the viewer
    EXPECT_TRUE(p->driver().waitFor([&] { return is_channel(centre(), kRed); }))
        << std::hex << centre();
}

TEST_P(Cube, LeftDragDownAloneShowsGreen) {
    drag(kLeft, 0, 180);
    EXPECT_TRUE(p->driver().waitFor([&] { return is_channel(centre(), kGreen); }))
        << std::hex << centre();
}

// X sends a slow hand's drag as one-pixel moves; it turns and zooms as far as a quick one.
TEST_P(Cube, DragsInOnePixelStepsTurnAndZoom) {
    drag(kLeft, 0, 180, 1);
    EXPECT_TRUE(p->driver().waitFor([&] { return is_channel(centre(), kGreen); }))
        << std::hex << centre();
    int start = faceWidth(kGreen);
    drag(kRight, 0, -40, 1); // 45 -> 25 degrees
    EXPECT_TRUE(p->driver().waitFor([&] { return faceWidth(kGreen) > start + 20; }))
        << faceWidth(kGreen) << " pixels of green, " << start << " before";
}

TEST_P(Cube, RightDragUpEnlargesDownShrinks) {
    p->settle();
    int start = faceWidth();
    drag(kRight, 0, -40); // 45 -> 25 degrees
    EXPECT_TRUE(p->driver().waitFor([&] { return faceWidth() > start + 20; }));
    int up = faceWidth();
    drag(kRight, 0, 80); // 25 -> 65 degrees
    EXPECT_TRUE(p->driver().waitFor([&] { return faceWidth() < start - 10; }));
    int down = faceWidth();
    EXPECT_GT(up, start + 20);
    EXPECT_LT(down, start - 10);
}

TEST_P(Cube, ReleaseOutsideTheWindowEndsTheDrag) {
    testsupport::XRect v = p->view(), f = p->driver().rect(p->frame());
    p->driver().moveTo(v.x + 200, v.y + 200);
    p->driver().button(kLeft, true);
    for (int x = v.x + 200; x <= f.x + f.width + 40; x += 4)
        p->driver().moveTo(x, v.y + 200);
    p->driver().button(kLeft, false);
    p->settle();
    auto released = p->driver().grab(p->view());
    for (int x = f.x + f.width + 40; x >= v.x + 100; x -= 4)
        p->driver().moveTo(x, v.y + 250);
    // A drag down and back up: the picture must change (the program is alive
    // and has handled the moves before it), then come back to the one at the
    // release, which it does only if the moves with no button turned nothing.
    drag(kLeft, 0, 180);
    ASSERT_TRUE(leaving(released));
    drag(kLeft, 0, -180);
    EXPECT_TRUE(showing(released)) << "moves with no button held turn nothing";
}

INSTANTIATE_TEST_SUITE_P(Backends, Cube, testing::ValuesIn(programs::MenuKeyBackends()),
                         [](const auto& row) { return programs::BackendName(row.param); });

#ifdef VANTRIC_E2E_KWIN
// A finger is the left button (kwin's fake input has touch): a drag down
// turns the green face to the viewer; a drag back up with a second finger
// resting elsewhere meanwhile turns it back exactly, which it would not if
// that finger pressed, moved the anchor or released. Waits are on pictures:
// the keyboard's settle is not needed here.
TEST(CubeByTouch, OneFingerTurnsTheCubeAndASecondIsIgnored) {
    auto p = programs::Start(programs::Backend::KWin, VANTRIC4_EXE);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->waitForFrame("Untitled - Vantric4"));
    testsupport::Driver& d = p->driver();
    auto& kwin = dynamic_cast<testsupport::KWinDriver&>(d);
    const testsupport::XRect v = p->view();
    const int x = v.x + v.width / 2, y = v.y + v.height / 2;
    auto centre = [&] { return d.pixel(x, y); };
    ASSERT_TRUE(d.waitFor([&] { return is_channel(centre(), kBlue); })) << std::hex << centre();
    const auto unrotated = d.grab(v);
    kwin.touchDrag(x, y, 0, 180);
    EXPECT_TRUE(d.waitFor([&] { return is_channel(centre(), kGreen); }))
        << "a finger's drag turned nothing: " << std::hex << centre();
    kwin.touchDrag(x, y, 0, -180, std::make_pair(v.x + 20, v.y + 20));
    EXPECT_TRUE(d.waitFor([&] { return d.grab(v) == unrotated; }))
        << "the second finger changed the turn";
    d.close(p->frame());
    auto r = p->finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}
#endif
