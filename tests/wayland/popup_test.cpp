// SPDX-License-Identifier: MIT
// The Wayland backend's menu popups under headless sway: a popup opened on
// a press on a frame's menu strip, with that press's grab, shows its canvas
// where the compositor says it put it: below the point, or slid and flipped
// to stay on the output near its edges. A click on the frame keeps it, a
// click outside the client's surfaces dismisses it, and once destroyed it is
// gone from the output, also when its parent went first.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "canvas.h"
#include "client_wait.h"
#include "display.h"
#include "popup.h"
#include "shm_presenter.h"
#include "sway.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>

namespace {

using plat::canvas::Canvas;
using plat::wl::Display;
using plat::wl::Popup;
using plat::wl::ShmPresenter;
using testsupport::dispatch_until;
using testsupport::socket_of;
using testsupport::Sway;
using testsupport::XRect;

constexpr int kWidth = 300, kHeight = 200, kStrip = 20;
constexpr COLORREF kStripFace = RGB(0xd4, 0xd0, 0xc8);
constexpr COLORREF kMenuFace = RGB(0xff, 0xff, 0xe1), kMenuEdge = RGB(0x20, 0x30, 0x90);

std::vector<std::uint32_t> pixels(const Canvas& c) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            px.push_back(c.pixel(x, y));
    return px;
}

// The presses the test's client gets, with the serials a grab needs (what
// the backend's seat will hand the menu).
class Pointer {
public:
    explicit Pointer(wl_seat* seat) : pointer_(wl_seat_get_pointer(seat)) {
        wl_pointer_add_listener(pointer_, &kListener, this);
    }
    ~Pointer() { wl_pointer_release(pointer_); }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    int presses = 0;
    std::uint32_t pressSerial = 0;

private:
    static void enter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
    static void leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
    static void motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t,
                       uint32_t state) {
        auto* p = static_cast<Pointer*>(data);
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            ++p->presses;
            p->pressSerial = serial;
        }
    }
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axis_source(void*, wl_pointer*, uint32_t) {}
    static void axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
    static void axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}
    static constexpr wl_pointer_listener kListener = {
        enter, leave,       motion,    button,        axis,
        frame, axis_source, axis_stop, axis_discrete, axis_value120};

    wl_pointer* pointer_;
};

// A frame window of the test's own: a top-level whose canvas is a menu
// strip above a plain client area. destroy() lets a test take it away
// before the popups opened on it.
class Frame {
public:
    Frame(Display& d, const std::string& appId) : canvas_(kWidth, kHeight) {
        surface_ = wl_compositor_create_surface(d.compositor());
        xdgSurface_ = xdg_wm_base_get_xdg_surface(d.wm_base(), surface_);
        xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
        toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
        xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
        xdg_toplevel_set_app_id(toplevel_, appId.c_str());
        wl_surface_commit(surface_);
        presenter_ = std::make_unique<ShmPresenter>(d, surface_);
        canvas_.fill({0, 0, kWidth, kHeight}, RGB(0x40, 0x80, 0x40));
        canvas_.fill({0, 0, kWidth, kStrip}, kStripFace);
        canvas_.label(fonts_.font("Sans", 8), 6, 3, "File", {0, 1}, RGB(0, 0, 0));
        if (dispatch_until(d, [this] { return configured_; }))
            presenter_->present(canvas_, {});
    }
    ~Frame() { destroy(); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void destroy() {
        if (!surface_)
            return;
        presenter_.reset();
        xdg_toplevel_destroy(toplevel_);
        xdg_surface_destroy(xdgSurface_);
        wl_surface_destroy(surface_);
        surface_ = nullptr;
    }
    bool configured() const { return configured_; }
    xdg_surface* role_surface() const { return xdgSurface_; }
    const Canvas& canvas() const { return canvas_; }

private:
    static void surface_configure(void* data, xdg_surface* s, uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        static_cast<Frame*>(data)->configured_ = true;
    }
    static void configure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
    static void close(void*, xdg_toplevel*) {}
    static void bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
    static void capabilities(void*, xdg_toplevel*, wl_array*) {}
    static constexpr xdg_surface_listener kSurfaceListener = {surface_configure};
    static constexpr xdg_toplevel_listener kToplevelListener = {configure, close, bounds,
                                                                capabilities};

    Canvas canvas_;
    plat::canvas::Fonts fonts_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    std::unique_ptr<ShmPresenter> presenter_;
    bool configured_ = false;
};

// Each test's frame sits in the output's bottom-right corner, so popups
// opened on its strip meet the output's edges.
class WaylandPopup : public testing::Test {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    std::unique_ptr<Display> display;
    std::unique_ptr<Pointer> pointer;
    std::unique_ptr<Frame> frame;
    int outputWidth = 0, outputHeight = 0;
    POINT origin{}; // the frame's on the output

    void SetUp() override {
        std::string why;
        display = Display::connect(socket_of(sway).c_str(), &why);
        ASSERT_TRUE(display) << why;
        ASSERT_NE(display->seat(), nullptr);
        pointer = std::make_unique<Pointer>(display->seat());
        ASSERT_TRUE(output_size());

        const std::string appId =
            std::string("popup-") + testing::UnitTest::GetInstance()->current_test_info()->name();
        frame = std::make_unique<Frame>(*display, appId);
        ASSERT_TRUE(frame->configured());
        const auto strip = pixels_of(frame->canvas(), kStrip);
        ASSERT_TRUE(dispatch_until(*display, [&] {
            return sway.grab({0, 0, kWidth, kStrip}) == strip;
        })) << "the frame is not shown";
        origin = {outputWidth - kWidth, outputHeight - kHeight};
        auto r = sway.message({"[app_id=" + appId + "]", "move", "position",
                               std::to_string(origin.x), std::to_string(origin.y)});
        ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
        ASSERT_TRUE(dispatch_until(*display, [&] {
            return sway.grab({origin.x, origin.y, kWidth, kStrip}) == strip;
        })) << "the frame's strip is not shown in the corner";
    }
    void TearDown() override {
        frame.reset();
        pointer.reset();
        if (display)
            display->roundtrip();
        display.reset();
        sway.park();
    }

    bool output_size() {
        auto r = sway.message({"-t", "get_outputs", "-r"});
        std::smatch m;
        static const std::regex rect(
            R"("rect":\s*\{\s*"x":\s*\d+,\s*"y":\s*\d+,\s*"width":\s*(\d+),\s*"height":\s*(\d+))");
        if (!r.exited || r.status != 0 || !std::regex_search(r.out, m, rect))
            return false;
        outputWidth = std::stoi(m[1]);
        outputHeight = std::stoi(m[2]);
        return outputWidth > kWidth && outputHeight > kHeight;
    }

    static std::vector<std::uint32_t> pixels_of(const Canvas& c, int rows) {
        auto px = pixels(c);
        px.resize(static_cast<size_t>(c.width() * rows));
        return px;
    }

    // Presses (and holds) the left button at (x, y) of the frame; the
    // press's serial, 0 when the client saw no press.
    std::uint32_t press(int x, int y) {
        const int before = pointer->presses;
        if (!sway.pointer({"move", std::to_string(origin.x + x), std::to_string(origin.y + y),
                           "press", "left"}))
            return 0;
        return dispatch_until(*display, [&] { return pointer->presses > before; })
                   ? pointer->pressSerial
                   : 0;
    }
    bool click(int outputX, int outputY) {
        return sway.pointer({"move", std::to_string(outputX), std::to_string(outputY), "press",
                             "left", "release", "left"});
    }

    // A popup opened with the grab of a press on the strip, drawn and
    // placed; the button released and the cursor parked, out of the picture.
    std::unique_ptr<Popup> open(POINT at, SIZE size, bool* dismissed) {
        const std::uint32_t serial = press(kWidth / 2, kStrip / 2);
        EXPECT_NE(serial, 0u) << "the press on the strip did not reach the client";
        auto popup = std::make_unique<Popup>(*display, frame->role_surface(), at, size, kMenuFace,
                                             Popup::Grab{display->seat(), serial},
                                             [dismissed] { *dismissed = true; });
        Canvas& c = popup->canvas();
        c.frame({0, 0, size.cx, size.cy}, kMenuEdge);
        c.fill({3, 3, 13, 9}, RGB(0xc0, 0x20, 0x20));
        EXPECT_TRUE(popup->present({{0, 0, size.cx, size.cy}}));
        EXPECT_TRUE(dispatch_until(*display, [&] { return popup->configured(); }));
        EXPECT_TRUE(sway.pointer({"release", "left"}));
        EXPECT_TRUE(sway.park());
        return popup;
    }

    // The output's pixels under `r` (frame coordinates) once they are `want`.
    bool shows(const RECT& r, const std::vector<std::uint32_t>& want) {
        const XRect out{origin.x + r.left, origin.y + r.top, r.right - r.left, r.bottom - r.top};
        return dispatch_until(*display, [&] { return sway.grab(out) == want; });
    }
    std::vector<std::uint32_t> shot(const RECT& r) {
        return sway.grab({origin.x + r.left, origin.y + r.top, r.right - r.left, r.bottom - r.top});
    }
};

// Below the point where it fits; slid left at the right edge; flipped
// above the strip at the bottom edge; slid up when it fits neither below
// nor above. Each shows the canvas where it was said to go, and is gone
// once destroyed.
TEST_F(WaylandPopup, PlacedAtThePointOrKeptOnTheOutput) {
    const int tall = outputHeight - 100;
    const struct {
        const char* name;
        POINT at;
        SIZE size;
        RECT placed;
    } cases[] = {
        {"fits below", {10, kStrip}, {100, 80}, {10, kStrip, 110, kStrip + 80}},
        {"slides off the right edge", {250, kStrip}, {200, 80}, {100, kStrip, 300, kStrip + 80}},
        {"flips above the strip", {10, kStrip}, {120, 250}, {10, -250, 130, 0}},
        {"slides up when it fits neither way",
         {10, kStrip},
         {120, tall},
         {10, outputHeight - tall - origin.y, 130, outputHeight - origin.y}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto under = shot(c.placed);
        ASSERT_FALSE(under.empty());
        bool dismissed = false;
        auto popup = open(c.at, c.size, &dismissed);
        const RECT& p = popup->placed();
        ASSERT_TRUE(p.left == c.placed.left && p.top == c.placed.top && p.right == c.placed.right &&
                    p.bottom == c.placed.bottom)
            << "placed at " << p.left << "," << p.top << " " << p.right - p.left << "x"
            << p.bottom - p.top;
        EXPECT_TRUE(shows(p, pixels(popup->canvas())))
            << "the popup's canvas is not where it was placed";
        EXPECT_FALSE(dismissed);
        popup.reset();
        EXPECT_TRUE(shows(c.placed, under)) << "the destroyed popup is still shown";
    }
}

// Drawn again (an item lit), the popup shows the new pixels. Owner events,
// as the X11 menu's grab has: a click on the frame reaches the client and
// leaves the popup open; a click where no surface of the client is
// dismisses it, and the popup goes from the output with it. (Sway 1.7 also
// dismisses a view's popups whenever its focus leaves the view, so there
// the click would end even a popup without a grab.)
TEST_F(WaylandPopup, ClickOutsideTheClientDismisses) {
    const RECT where{10, kStrip, 110, kStrip + 80};
    const auto under = shot(where);
    ASSERT_FALSE(under.empty());
    bool dismissed = false;
    auto popup = open({10, kStrip}, {100, 80}, &dismissed);
    ASSERT_TRUE(shows(popup->placed(), pixels(popup->canvas())));
    popup->canvas().fill({1, 30, 99, 50}, RGB(0x31, 0x6a, 0xc5)); // an item lit
    ASSERT_TRUE(popup->present({{1, 30, 99, 50}}));
    ASSERT_TRUE(shows(popup->placed(), pixels(popup->canvas()))) << "the repaint is not shown";

    const int before = pointer->presses;
    ASSERT_TRUE(click(origin.x + 200, origin.y + 150));
    EXPECT_TRUE(dispatch_until(*display, [&] { return pointer->presses > before; }))
        << "the click on the frame did not reach the client";
    ASSERT_TRUE(display->roundtrip());
    EXPECT_FALSE(dismissed) << "a click on the client's own frame ended the popup";

    ASSERT_TRUE(click(10, 10));
    EXPECT_TRUE(dispatch_until(*display, [&] { return dismissed; }))
        << "no popup_done after a click outside the client";
    EXPECT_TRUE(popup->dismissed());
    EXPECT_TRUE(popup->present({})) << "presenting a dismissed popup is a no-op";
    EXPECT_TRUE(shows(where, under)) << "the dismissed popup is still shown";
    popup.reset();
    EXPECT_TRUE(display->roundtrip()) << "destroying the dismissed popup broke the connection";
}

// The protocol wants the popup destroyed before its parent; a parent that
// goes first dismisses the popup and leaves the client connected.
TEST_F(WaylandPopup, ParentDestroyedFirstDismissesIt) {
    bool dismissed = false;
    auto popup = open({10, kStrip}, {100, 80}, &dismissed);
    ASSERT_TRUE(shows(popup->placed(), pixels(popup->canvas())));
    const RECT where = popup->placed();

    frame->destroy();
    ASSERT_TRUE(display->roundtrip()) << "the parent's going broke the connection";
    EXPECT_TRUE(dispatch_until(*display, [&] { return dismissed; }));
    popup.reset();
    ASSERT_TRUE(display->roundtrip()) << "destroying the orphaned popup broke the connection";
    const std::uint32_t desktop = sway.grab({0, 0, 1, 1}).at(0);
    const std::vector<std::uint32_t> empty(
        static_cast<size_t>((where.right - where.left) * (where.bottom - where.top)), desktop);
    EXPECT_TRUE(shows(where, empty)) << "the popup or its parent is still shown";
}

} // namespace
