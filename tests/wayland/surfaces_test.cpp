// SPDX-License-Identifier: MIT
// The Wayland backend's surfaces under headless sway: a top-level shows a
// canvas's own pixels; the compositor's close request and its death reach
// the backend's callbacks.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "canvas.h"
#include "display.h"
#include "process.h"
#include "shm_presenter.h"
#include "sway.h"
#include "top_level.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using plat::canvas::Canvas;
using plat::wl::Display;
using plat::wl::ShmPresenter;
using plat::wl::TopLevel;
using testsupport::Sway;
using testsupport::XRect;

constexpr COLORREF kFace = RGB(0xd4, 0xd0, 0xc8);

std::string socket_of(const Sway& sway) {
    auto env = sway.clientEnv();
    return *env["XDG_RUNTIME_DIR"] + "/" + *env["WAYLAND_DISPLAY"];
}

// Runs the connection's listeners until `pred` holds; false after `limit`.
// Looks again at least every 20 ms for what the connection does not
// announce (the compositor's pictures).
bool dispatch_until(Display& d, const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        d.dispatch();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > deadline || d.lost())
            return false;
        d.wait(20);
    }
}

std::vector<std::uint32_t> pixels(const Canvas& c, const XRect& r) {
    std::vector<std::uint32_t> px;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            px.push_back(c.pixel(x, y));
    return px;
}

// One connection to the shared compositor for each test.
class WaylandSurfaces : public testing::Test {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    std::unique_ptr<Display> display;

    void SetUp() override {
        std::string why;
        display = Display::connect(socket_of(sway).c_str(), &why);
        ASSERT_TRUE(display) << why;
    }
};

TEST_F(WaylandSurfaces, ConnectionBindsWhatSwayOffers) {
    EXPECT_GE(display->compositor_version(), 4);
    EXPECT_NE(display->seat(), nullptr);
    EXPECT_NE(display->decorations(), nullptr);
    EXPECT_NE(display->viewporter(), nullptr);
    EXPECT_EQ(display->outputs(), 1);
    EXPECT_EQ(display->scale(), 1);

    std::string why;
    EXPECT_EQ(Display::connect("/nonexistent/wayland-9", &why), nullptr);
    EXPECT_FALSE(why.empty());
}

// The compositor's kill is a close request to the window it names, not to
// the window's parent.
TEST_F(WaylandSurfaces, CloseRequestReachesTheWindowsCallback) {
    int ownerCloses = 0, dialogCloses = 0;
    TopLevel owner(*display, {nullptr, [&] { ++ownerCloses; }});
    owner.set_app_id("surfaces-owner");
    TopLevel dialog(*display, {nullptr, [&] { ++dialogCloses; }});
    dialog.set_app_id("surfaces-dialog");
    dialog.set_parent(&owner);
    ASSERT_TRUE(
        dispatch_until(*display, [&] { return owner.configured() && dialog.configured(); }));
    Canvas canvas(120, 80);
    canvas.fill({0, 0, 120, 80}, kFace);
    ShmPresenter ownerShown(*display, owner.surface()), dialogShown(*display, dialog.surface());
    ASSERT_TRUE(ownerShown.present(canvas, {}));
    ASSERT_TRUE(dialogShown.present(canvas, {}));
    ASSERT_TRUE(display->roundtrip());

    auto r = sway.swaymsg({"[app_id=surfaces-dialog]", "kill"});
    ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    EXPECT_TRUE(dispatch_until(*display, [&] { return dialogCloses == 1; }));
    ASSERT_TRUE(display->roundtrip());
    EXPECT_EQ(ownerCloses, 0);
}

// A presentation while the compositor holds the last buffer goes into a
// second one; a released buffer is used again and shows every change, each
// told to the compositor by its rectangle alone.
TEST_F(WaylandSurfaces, PresenterSecondBufferKeepsEveryChange) {
    TopLevel top(*display, {});
    top.set_app_id("surfaces-buffers");
    ASSERT_TRUE(dispatch_until(*display, [&] { return top.configured(); }));
    ShmPresenter presenter(*display, top.surface());
    Canvas canvas(200, 40);
    canvas.fill({0, 0, 200, 40}, RGB(200, 0, 0));
    ASSERT_TRUE(presenter.present(canvas, {{0, 0, 200, 40}}));
    canvas.fill({10, 10, 30, 30}, RGB(0, 200, 0));
    ASSERT_TRUE(presenter.present(canvas, {{10, 10, 30, 30}})); // nothing read in between
    EXPECT_EQ(presenter.buffers(), 2);

    // The compositor lets the first go once it shows the second.
    ASSERT_TRUE(dispatch_until(*display, [&] { return presenter.held() == 1; }));
    canvas.fill({50, 10, 70, 30}, RGB(0, 0, 200));
    ASSERT_TRUE(presenter.present(canvas, {{50, 10, 70, 30}}));
    EXPECT_EQ(presenter.buffers(), 2);
    std::vector<std::uint32_t> shown;
    const auto expected = pixels(canvas, {0, 0, 200, 40});
    dispatch_until(*display, [&] { return (shown = sway.grab({0, 0, 200, 40})) == expected; });
    EXPECT_TRUE(shown == expected) << "the window is not the canvas";

    // Smaller: the old size's buffers go once the compositor lets them.
    Canvas small(100, 20);
    small.fill({0, 0, 100, 20}, RGB(0, 0, 200));
    ASSERT_TRUE(presenter.present(small, {}));
    EXPECT_TRUE(dispatch_until(*display, [&] { return presenter.buffers() == 1; }));
}

// A compositor that dies is told to the handler once; the connection's
// objects are freed after it without a fault.
TEST(WaylandLostCompositor, ReachesTheHandlerOnce) {
    Sway own(VPOINTER);
    ASSERT_TRUE(own.ok()) << own.error();
    std::string why;
    auto display = Display::connect(socket_of(own).c_str(), &why);
    ASSERT_TRUE(display) << why;
    std::vector<int> lost;
    display->on_lost([&](int error) { lost.push_back(error); });
    auto top = std::make_unique<TopLevel>(*display, TopLevel::Handlers{});
    ASSERT_TRUE(dispatch_until(*display, [&] { return top->configured(); }));

    own.kill();
    EXPECT_TRUE(dispatch_until(*display, [&] { return !lost.empty(); }));
    EXPECT_FALSE(display->dispatch());
    EXPECT_FALSE(display->wait(0));
    EXPECT_FALSE(display->roundtrip());
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0], 0);
    top.reset();
    display.reset();
}

} // namespace
