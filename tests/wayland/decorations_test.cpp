// SPDX-License-Identifier: MIT
// Top-levels where the compositor draws no decorations: under headless
// weston (no xdg-decoration, as on GNOME) libdecor draws a title bar with
// the title above the content, the content shows the same pixels as under
// sway, configures tell the content's size, popups are placed from the
// content's origin and libdecor's close reaches the window. Under sway,
// which decorates, libdecor is not used.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "canvas.h"
#include "canvas_fonts.h"
#include "client_wait.h"
#include "display.h"
#include "picture_search.h"
#include "popup.h"
#include "shm_presenter.h"
#include "sway.h"
#include "top_level.h"
#include "weston.h"

#include <libdecor.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using plat::canvas::Canvas;
using plat::wl::Display;
using plat::wl::Popup;
using plat::wl::ShmPresenter;
using plat::wl::TopLevel;
using testsupport::dispatch_until;
using testsupport::find;
using testsupport::Picture;
using testsupport::pixel;
using testsupport::Sway;
using testsupport::Weston;

class WestonEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_NE(testsupport::StartSharedWeston(), nullptr)
            << "headless weston did not start (see its log line above)";
    }
};
[[maybe_unused]] testing::Environment* const kWeston =
    testing::AddGlobalTestEnvironment(new WestonEnvironment);

std::unique_ptr<Display> connect(const testsupport::HeadlessCompositor& c) {
    std::string why;
    auto d = Display::connect(c.socketPath().c_str(), &why);
    EXPECT_TRUE(d) << why;
    return d;
}

// A top-level showing a canvas picture of its content size: bands of
// colour and a label, so that a misplaced or cut picture shows.
class Window {
public:
    Window(Display& d, int width, int height)
        : width_(width), height_(height),
          top_(d, {[this](int w, int h) { configured(w, h); }, [this] { ++closes; }}),
          presenter_(d, top_.surface()) {
        top_.set_title("Decorated");
        top_.set_app_id("decorations-test");
        top_.set_content_size(width, height);
    }

    TopLevel& top() { return top_; }
    const Canvas& canvas() const { return *canvas_; }
    bool shown() const { return canvas_ != nullptr; }
    std::vector<std::pair<int, int>> configures;
    int closes = 0;

private:
    void configured(int w, int h) {
        configures.emplace_back(w, h);
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
            top_.set_content_size(w, h);
        }
        canvas_ = std::make_unique<Canvas>(width_, height_);
        canvas_->fill({0, 0, width_, height_}, RGB(0xf0, 0xf0, 0xe0));
        canvas_->fill({0, 0, width_, 20}, RGB(0xd4, 0xd0, 0xc8));
        canvas_->fill({10, 40, width_ / 2, 90}, RGB(0xc0, 0x20, 0x20));
        canvas_->fill({width_ / 2, 90, width_ - 10, height_ - 10}, RGB(0x20, 0x40, 0xc0));
        canvas_->label(fonts_.font("Sans", 8), 6, 3, "File", {0, 1}, RGB(0, 0, 0));
        presenter_.present(*canvas_, {{0, 0, width_, height_}});
    }

    int width_, height_;
    TopLevel top_;
    ShmPresenter presenter_;
    plat::canvas::Fonts fonts_;
    std::unique_ptr<Canvas> canvas_;
};

Picture pixels(const Canvas& c) {
    Picture px;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            px.push_back(c.pixel(x, y));
    return px;
}

class Decorations : public testing::Test {
protected:
    Weston& weston = *testsupport::StartSharedWeston();
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
};

// Weston offers no decoration manager: libdecor is made for the
// connection, and each top-level is its frame. Sway's connection has none.
TEST_F(Decorations, OnlyAConnectionWithoutDecorationsUsesLibdecor) {
    auto onWeston = connect(weston);
    ASSERT_TRUE(onWeston);
    EXPECT_EQ(onWeston->decorations(), nullptr);
    EXPECT_NE(onWeston->client_decorations(), nullptr);
    {
        Window w(*onWeston, 200, 100);
        EXPECT_NE(w.top().decoration_frame(), nullptr);
        EXPECT_NE(w.top().xdg(), nullptr);
        EXPECT_FALSE(w.top().server_decorated());
    }

    auto onSway = connect(sway);
    ASSERT_TRUE(onSway);
    EXPECT_EQ(onSway->client_decorations(), nullptr);
    Window w(*onSway, 200, 100);
    EXPECT_EQ(w.top().decoration_frame(), nullptr);
    ASSERT_TRUE(dispatch_until(*onSway, [&] { return w.shown(); }));
    EXPECT_TRUE(dispatch_until(*onSway, [&] { return w.top().server_decorated(); }));
}

// The window weston shows is taller than the content: a title bar above
// it, where the background was; the content is the pixels sway shows.
TEST_F(Decorations, TitleBarAboveContentThatShowsAsUnderSway) {
    constexpr int kWidth = 320, kHeight = 200;
    Picture underSway;
    {
        auto d = connect(sway);
        ASSERT_TRUE(d);
        Window w(*d, kWidth, kHeight);
        ASSERT_TRUE(dispatch_until(*d, [&] {
            return w.shown() &&
                   (underSway = sway.grab({0, 0, kWidth, kHeight})) == pixels(w.canvas());
        })) << "sway does not show the canvas";
    }

    auto d = connect(weston);
    ASSERT_TRUE(d);
    Window w(*d, kWidth, kHeight);
    Picture shot;
    std::optional<std::pair<int, int>> at;
    ASSERT_TRUE(dispatch_until(*d, [&] {
        return w.shown() && !(shot = weston.grab()).empty() &&
               (at = find(shot, weston.width(), underSway, kWidth));
    })) << "weston does not show the content as sway does";
    EXPECT_EQ(w.configures.front(), std::make_pair(0, 0)) << "weston lets a new window choose";

    int left = 0, top = 0;
    w.top().content_origin(&left, &top);
    EXPECT_GT(top, 10) << "libdecor puts no title bar above the content";
    const auto [x, y] = *at;
    const testsupport::Box window = testsupport::drawn(shot, weston.width(), Weston::kBackground);
    EXPECT_LE(window.y, y - top);
    EXPECT_GE(window.height, kHeight + top);
    EXPECT_LE(window.x, x);
    EXPECT_GE(window.x + window.width, x + kWidth);
    // The title bar covers the band above the content, its full width.
    for (int row = y - top; row < y; ++row)
        for (int col = x; col < x + kWidth; ++col)
            ASSERT_NE(pixel(shot, weston.width(), col, row), Weston::kBackground)
                << "background at " << col << ", " << row << " in the title bar";
}

// Maximised by libdecor's call (its title bar's button), the window fills
// the output: the configure gives the content the output less the title bar,
// and the content is drawn right under it.
TEST_F(Decorations, ConfigureTellsTheContentSize) {
    auto d = connect(weston);
    ASSERT_TRUE(d);
    Window w(*d, 300, 200);
    ASSERT_TRUE(dispatch_until(*d, [&] { return w.shown(); }));
    libdecor_frame_set_maximized(w.top().decoration_frame());
    ASSERT_TRUE(dispatch_until(*d, [&] { return w.configures.back().first > 300; }))
        << "no configure to the maximised size";

    int left = 0, top = 0;
    w.top().content_origin(&left, &top);
    EXPECT_GT(top, 10);
    const int width = w.configures.back().first, height = w.configures.back().second;
    EXPECT_EQ(width + left, weston.width());
    EXPECT_GE(height + top, weston.height() - left) << "the output less the title bar";
    EXPECT_LT(height, weston.height() - 10);

    const Picture content = pixels(w.canvas());
    Picture shot;
    std::optional<std::pair<int, int>> at;
    EXPECT_TRUE(dispatch_until(*d, [&] {
        return !(shot = weston.grab()).empty() &&
               (at = find(shot, weston.width(), content, width)) &&
               *at == std::make_pair(left, top);
    })) << "the maximised content is not right under the title bar";
}

// The title bar shows the title: two windows alike but for it have title
// bars that differ, and the same title again draws the same bar.
TEST_F(Decorations, TitleBarShowsTheTitle) {
    auto d = connect(weston);
    ASSERT_TRUE(d);
    auto bar = [&](const char* title) {
        Window w(*d, 240, 120);
        w.top().set_title(title);
        Picture shot;
        std::optional<std::pair<int, int>> at;
        Picture band;
        int left = 0, top = 0;
        // Shown with its title bar above: the content may be on the output
        // before libdecor's frame around it.
        if (!dispatch_until(*d, [&] {
                w.top().content_origin(&left, &top);
                return w.shown() && top > 0 && !(shot = weston.grab()).empty() &&
                       (at = find(shot, weston.width(), pixels(w.canvas()), 240)) &&
                       at->second >= top;
            }))
            return band;
        for (int row = at->second - top; row < at->second; ++row)
            for (int col = at->first; col < at->first + 240; ++col)
                band.push_back(pixel(shot, weston.width(), col, row));
        return band;
    };
    const Picture first = bar("Decorated"), other = bar("Other"), again = bar("Decorated");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, other);
    EXPECT_EQ(first, again);
}

// A popup is placed in the window's geometry, which starts at libdecor's
// frame: a point of the content moved by content_origin() is where the
// popup's corner shows, as the menus' popups are placed.
TEST_F(Decorations, PopupPlacedFromTheContentOrigin) {
    auto d = connect(weston);
    ASSERT_TRUE(d);
    Window w(*d, 300, 200);
    Picture shot;
    std::optional<std::pair<int, int>> content;
    ASSERT_TRUE(dispatch_until(*d, [&] {
        return w.shown() && !(shot = weston.grab()).empty() &&
               (content = find(shot, weston.width(), pixels(w.canvas()), 300));
    }));
    int left = 0, top = 0;
    w.top().content_origin(&left, &top);
    constexpr COLORREF kFace = RGB(0x10, 0xe0, 0x30);
    Popup popup(*d, w.top().xdg(), {40 + left, 60 + top}, {80, 50}, kFace, {}, nullptr);
    ASSERT_TRUE(dispatch_until(*d, [&] { return popup.configured(); }));
    EXPECT_EQ(popup.placed().left - left, 40);
    EXPECT_EQ(popup.placed().top - top, 60);
    const Picture face(80u * 50u, 0x10e030);
    std::optional<std::pair<int, int>> at;
    EXPECT_TRUE(dispatch_until(*d, [&] {
        return !(shot = weston.grab()).empty() && (at = find(shot, weston.width(), face, 80)) &&
               *at == std::make_pair(content->first + 40, content->second + 60);
    })) << "the popup is not at the content's point";
}

// The close button calls libdecor_frame_close: the window is asked once,
// and nothing closes by itself.
TEST_F(Decorations, CloseFromTheFrameReachesTheWindow) {
    auto d = connect(weston);
    ASSERT_TRUE(d);
    Window a(*d, 200, 100), b(*d, 200, 100);
    ASSERT_TRUE(dispatch_until(*d, [&] { return a.shown() && b.shown(); }));
    libdecor_frame_close(a.top().decoration_frame());
    EXPECT_TRUE(dispatch_until(*d, [&] { return a.closes == 1; }));
    EXPECT_EQ(b.closes, 0);
    d->roundtrip();
    EXPECT_EQ(a.closes, 1);
}

} // namespace
