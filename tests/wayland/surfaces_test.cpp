// SPDX-License-Identifier: MIT
// The Wayland backend's surfaces under headless sway: a top-level whose
// content is a canvas strip above an OpenGL view in a sub-surface shows the
// canvas's own pixels and the bare Wayland program's cube, also after the
// compositor resizes it; the compositor's configure, close request and its
// death reach the backend's callbacks.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "canvas.h"
#include "client_wait.h"
#include "cube_scene.h"
#include "display.h"
#include "egl.h"
#include "gl_view.h"
#include "process.h"
#include "program_request.h"
#include "shm_presenter.h"
#include "sway.h"
#include "top_level.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using plat::canvas::Canvas;
using plat::wl::Display;
using plat::wl::Egl;
using plat::wl::EglContext;
using plat::wl::GlView;
using plat::wl::ShmPresenter;
using plat::wl::TopLevel;
using testsupport::Child;
using testsupport::dispatch_until;
using testsupport::socket_of;
using testsupport::Sway;
using testsupport::XRect;

constexpr int kStrip = 20; // the menu strip's height, above the view
constexpr COLORREF kStripFace = RGB(0xd4, 0xd0, 0xc8);
constexpr double kFieldOfView = 45.0;

// The bare Wayland program's cube at this size, as the compositor shows it.
// Its first frame can be reported shown a little before sway puts it on
// the screen when other windows have just gone: the picture is taken once
// the window is there, its corner in the scene's black and the cube drawn.
std::vector<std::uint32_t> bare_cube(Sway& sway, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    Child bare({BARE_WL, "cube", size, "bare-wl"}, sway.clientEnv());
    if (!bare.waitOutput(
            [](const std::string& out) { return out.find("shown 0 0\n") != out.npos; }))
        return {};
    std::vector<std::uint32_t> shot;
    auto shown = [&] {
        shot = sway.grab({0, 0, width, height});
        return !shot.empty() && shot.front() == 0 &&
               std::adjacent_find(shot.begin(), shot.end(), std::not_equal_to<>()) != shot.end();
    };
    return testsupport::XDriver::waitUntil(shown) ? shot : std::vector<std::uint32_t>{};
}

std::vector<std::uint32_t> pixels(const Canvas& c, const XRect& r) {
    std::vector<std::uint32_t> px;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            px.push_back(c.pixel(x, y));
    return px;
}

// One connection to the shared compositor, with EGL and the cube's
// context, for each test.
class WaylandSurfaces : public testing::Test {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    std::unique_ptr<Display> display;
    std::unique_ptr<Egl> egl;
    std::unique_ptr<EglContext> context;

    void SetUp() override {
        std::string why;
        display = Display::connect(socket_of(sway).c_str(), &why);
        ASSERT_TRUE(display) << why;
        egl = Egl::open(*display, &why);
        ASSERT_TRUE(egl) << why;
        const auto& formats = egl->formats();
        int format = formats.choose(gltest::program_request(gltest::kCubeFlags));
        ASSERT_GT(format, 0) << "no EGL config for the cube's request";
        context = std::make_unique<EglContext>(*egl, formats.config(format));
        ASSERT_TRUE(context->ok());
    }
    void TearDown() override {
        context.reset();
        egl.reset();
        display.reset();
    }
};

// What the backend will make of a frame window with an OpenGL view: the
// strip painted on a canvas, the cube drawn in the view below it, both
// presented again at each size the compositor asks for.
class CubeWindow {
public:
    CubeWindow(Display& d, const Egl& egl, const EglContext& context, const std::string& appId,
               int width, int height)
        : context_(context), width_(width), height_(height),
          top_(d, {[this](int w, int h) { configured(w, h); }, nullptr}),
          presenter_(d, top_.surface()) {
        top_.set_title("surfaces_test");
        top_.set_app_id(appId);
        if (!dispatch_until(d, [this] { return top_.configured(); }))
            return;
        std::string why;
        view_ = GlView::create(d, egl, top_.surface(), 0, kStrip, width_, height_ - kStrip,
                               context.config(), &why);
        EXPECT_TRUE(view_) << why;
        present();
    }

    bool ok() const { return view_ != nullptr; }
    const TopLevel& top() const { return top_; }
    const Canvas& canvas() const { return *canvas_; }
    std::vector<std::pair<int, int>> configures;

private:
    void configured(int w, int h) {
        configures.emplace_back(w, h);
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
        if (view_)
            present();
    }
    void present() {
        if (!canvas_ || canvas_->width() != width_ || canvas_->height() != height_) {
            canvas_ = std::make_unique<Canvas>(width_, height_);
            canvas_->fill({0, 0, width_, kStrip}, kStripFace);
            canvas_->label(fonts_.font("Sans", 8), 6, 3, "File", {0, 1}, RGB(0, 0, 0));
            view_->resize(width_, height_ - kStrip);
            presenter_.present(*canvas_, {{0, 0, width_, height_}});
        }
        ASSERT_TRUE(view_->make_current(context_));
        scene::SetCubeProjection(view_->width(), view_->height(), kFieldOfView);
        scene::DrawCube(0, 0);
        ASSERT_TRUE(view_->swap());
    }

    const EglContext& context_;
    int width_, height_;
    TopLevel top_;
    ShmPresenter presenter_;
    plat::canvas::Fonts fonts_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<GlView> view_;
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

// The outputs' scale follows the compositor's setting: what the backend
// will size its pixels and fonts by.
TEST_F(WaylandSurfaces, ScaleFollowsTheOutput) {
    auto scale = [&](int s) {
        auto r = sway.message({"output", "*", "scale", std::to_string(s)});
        return r.exited && r.status == 0;
    };
    ASSERT_TRUE(scale(2));
    EXPECT_TRUE(dispatch_until(*display, [&] { return display->scale() == 2; }));
    ASSERT_TRUE(scale(1)); // the other tests' pixels are output pixels
    EXPECT_TRUE(dispatch_until(*display, [&] { return display->scale() == 1; }));
    EXPECT_TRUE(sway.park()); // back in the corner the scaled output's edge moved it from
}

// The strip is the canvas's pixels, the view the bare program's picture.
TEST_F(WaylandSurfaces, StripAboveViewShowsCanvasAndCube) {
    auto cube = bare_cube(sway, 400, 300);
    ASSERT_EQ(cube.size(), 400u * 300u) << "the bare program showed no cube";

    CubeWindow w(*display, *egl, *context, "surfaces-picture", 400, 300 + kStrip);
    ASSERT_TRUE(w.ok());
    std::vector<std::uint32_t> view, strip;
    const auto expectedStrip = pixels(w.canvas(), {0, 0, 400, kStrip});
    ASSERT_LT(std::count(expectedStrip.begin(), expectedStrip.end(), w.canvas().pixel(0, 0)),
              400 * kStrip)
        << "the label drew nothing";
    dispatch_until(*display, [&] {
        return (view = sway.grab({0, kStrip, 400, 300})) == cube &&
               (strip = sway.grab({0, 0, 400, kStrip})) == expectedStrip;
    });
    EXPECT_TRUE(view == cube) << "the view is not the bare program's cube";
    EXPECT_TRUE(strip == expectedStrip) << "the strip is not the canvas's pixels";
    EXPECT_TRUE(w.top().server_decorated());
}

// A size set by the compositor reaches the callback; the window presented
// again at that size shows the strip and the bare program's cube at the
// view's new size.
TEST_F(WaylandSurfaces, ResizeReachesCallbackAndIsPresented) {
    constexpr int kWidth = 300, kHeight = 250;
    auto cube = bare_cube(sway, kWidth, kHeight - kStrip);
    ASSERT_FALSE(cube.empty()) << "the bare program showed no cube";

    CubeWindow w(*display, *egl, *context, "surfaces-resize", 400, 300 + kStrip);
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(dispatch_until(*display, [&] {
        return sway.grab({0, 0, 400, kStrip}) == pixels(w.canvas(), {0, 0, 400, kStrip});
    }));
    // Sway keeps a floating window's centre where it was: put it back in the corner.
    auto r = sway.message({"[app_id=surfaces-resize]", "resize", "set", std::to_string(kWidth),
                           std::to_string(kHeight) + ",", "move", "position", "0", "0"});
    ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    ASSERT_TRUE(dispatch_until(*display, [&] {
        return !w.configures.empty() && w.configures.back() == std::make_pair(kWidth, kHeight);
    })) << "no configure of the new size";
    ASSERT_EQ(w.canvas().width(), kWidth);

    std::vector<std::uint32_t> view, strip, beyond;
    const auto expectedStrip = pixels(w.canvas(), {0, 0, kWidth, kStrip});
    const std::uint32_t face = w.canvas().pixel(0, 0);
    dispatch_until(*display, [&] {
        view = sway.grab({0, kStrip, kWidth, kHeight - kStrip});
        strip = sway.grab({0, 0, kWidth, kStrip});
        beyond = sway.grab({kWidth, 0, 100, kStrip});
        return view == cube && strip == expectedStrip &&
               std::find(beyond.begin(), beyond.end(), face) == beyond.end();
    });
    EXPECT_TRUE(view == cube) << "the view is not the bare program's cube at its new size";
    EXPECT_TRUE(strip == expectedStrip) << "the strip is not the canvas's pixels at the new size";
    EXPECT_EQ(std::find(beyond.begin(), beyond.end(), face), beyond.end())
        << "the old, wider buffer is still shown";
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
    canvas.fill({0, 0, 120, 80}, kStripFace);
    ShmPresenter ownerShown(*display, owner.surface()), dialogShown(*display, dialog.surface());
    ASSERT_TRUE(ownerShown.present(canvas, {}));
    ASSERT_TRUE(dialogShown.present(canvas, {}));
    ASSERT_TRUE(display->roundtrip());

    auto r = sway.message({"[app_id=surfaces-dialog]", "kill"});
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

// Two buffers at most, the window's memory twice: a presentation while the
// compositor holds both is owed, and made with its damage once one is
// released; a new size drops the old size's buffers but the one the surface
// shows before its first is made.
TEST_F(WaylandSurfaces, PresenterKeepsTwoBuffersAcrossAResize) {
    TopLevel top(*display, {});
    top.set_app_id("surfaces-two-buffers");
    ASSERT_TRUE(dispatch_until(*display, [&] { return top.configured(); }));
    ShmPresenter presenter(*display, top.surface());
    Canvas canvas(200, 40);
    canvas.fill({0, 0, 200, 40}, RGB(200, 0, 0));
    ASSERT_TRUE(presenter.present(canvas, {}));
    ASSERT_TRUE(presenter.present(canvas, {})); // nothing read in between: both held
    ASSERT_EQ(presenter.held(), 2);
    canvas.fill({0, 0, 100, 40}, RGB(0, 0, 200));
    ASSERT_TRUE(presenter.present(canvas, {{0, 0, 100, 40}}));
    EXPECT_EQ(presenter.buffers(), 2);
    EXPECT_TRUE(presenter.owed());

    Canvas wide(240, 60);
    wide.fill({0, 0, 240, 60}, RGB(0, 200, 0));
    ASSERT_TRUE(presenter.present(wide, {}));
    EXPECT_FALSE(presenter.owed()) << "a new size does not wait for the old size's buffers";
    EXPECT_EQ(presenter.buffers(), 2) << "the old picture and the new size's first buffer";
    wide.fill({0, 0, 20, 20}, RGB(0, 0, 200));
    ASSERT_TRUE(presenter.present(wide, {{0, 0, 20, 20}}));
    EXPECT_EQ(presenter.buffers(), 2) << "the old size's last buffer went";
    wide.fill({20, 20, 60, 60}, RGB(200, 200, 0));
    ASSERT_TRUE(presenter.present(wide, {{20, 20, 60, 60}}));
    EXPECT_EQ(presenter.buffers(), 2);
    ASSERT_TRUE(presenter.owed());

    // The owed presentation goes at the first present() after a release.
    ASSERT_TRUE(dispatch_until(*display, [&] { return presenter.held() < 2; }));
    ASSERT_TRUE(presenter.present(wide, {}));
    EXPECT_FALSE(presenter.owed());
    EXPECT_EQ(presenter.buffers(), 2);
    std::vector<std::uint32_t> shown;
    const auto expected = pixels(wide, {0, 0, 240, 60});
    dispatch_until(*display, [&] { return (shown = sway.grab({0, 0, 240, 60})) == expected; });
    EXPECT_TRUE(shown == expected) << "the window is not the canvas with its owed change";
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
