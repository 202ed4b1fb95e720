// SPDX-License-Identifier: MIT
// Update regions and WM_PAINT: invalidations merge into one paint, nothing
// invalid gives no paint, X exposure gives a paint, and the window's own DC.
// EndPaint shows a paint before the hooks that follow a frame.
#include "window_fixture.h"

#include "xdriver.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace coretest {
namespace {

class Paint : public WindowTest {
protected:
    HWND frame_ = nullptr;
    void SetUp() override {
        WindowTest::SetUp();
        frame_ = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 20, 20, 300, 200);
        ASSERT_TRUE(frame_);
        Pump(); // the first paint, from showing the window and its exposure
        ASSERT_FALSE(GetUpdateRect(frame_, nullptr, FALSE));
    }
};

// EndPaint's hooks for one window, in the order they ran.
HWND g_hooked = nullptr;
std::vector<std::string> g_endPaintHooks;
void note_present(HWND hwnd) {
    if (hwnd == g_hooked)
        g_endPaintHooks.push_back("present");
}
void note_painted(HWND hwnd) {
    if (hwnd == g_hooked)
        g_endPaintHooks.push_back("painted");
}

// A paint is shown (a present hook) before anything that must follow the
// frame (a painted hook) runs, whichever was added first.
TEST_F(Paint, EndPaintPresentsBeforeThePaintedHooks) {
    static const bool added = [] {
        plat::add_painted_hook(&note_painted);
        plat::add_present_hook(&note_present);
        return true;
    }();
    ASSERT_TRUE(added);
    g_hooked = frame_;
    g_endPaintHooks.clear();
    PAINTSTRUCT ps;
    ASSERT_TRUE(BeginPaint(frame_, &ps));
    EXPECT_TRUE(EndPaint(frame_, &ps));
    g_hooked = nullptr;
    EXPECT_EQ(g_endPaintHooks, (std::vector<std::string>{"present", "painted"}));
}

TEST_F(Paint, ManyInvalidationsGiveOnePaint) {
    int before = Count(frame_, WM_PAINT);
    for (int i = 0; i < 1000; ++i) {
        RECT r{i % 300, i % 200, i % 300 + 5, i % 200 + 5};
        ASSERT_TRUE(InvalidateRect(frame_, (i % 2) ? &r : nullptr, FALSE));
    }
    PostMessage(frame_, WM_USER, 0, 0);
    Pump();
    EXPECT_EQ(Count(frame_, WM_PAINT) - before, 1);
    // The posted message went first: a paint waits until nothing else does.
    size_t user = 0, paint = 0;
    for (size_t i = 0; i < seen_.size(); ++i) {
        if (seen_[i].message == WM_USER)
            user = i;
        if (seen_[i].message == WM_PAINT)
            paint = i;
    }
    EXPECT_LT(user, paint);
}

TEST_F(Paint, NothingInvalidGivesNoPaint) {
    int before = Count(frame_, WM_PAINT);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    RECT outside{400, 400, 500, 500}; // beyond the client area
    InvalidateRect(frame_, &outside, TRUE);
    RECT r{10, 10, 20, 20};
    InvalidateRect(frame_, &r, FALSE);
    ValidateRect(frame_, nullptr);
    Pump();
    EXPECT_EQ(Count(frame_, WM_PAINT), before);
}

TEST_F(Paint, UpdateRegionIsMergedAndValidatedByBeginPaint) {
    RECT a{10, 20, 30, 40}, b{50, 5, 60, 15}, got;
    InvalidateRect(frame_, &a, FALSE);
    InvalidateRect(frame_, &b, TRUE);
    ASSERT_TRUE(GetUpdateRect(frame_, &got, FALSE));
    EXPECT_EQ(got.left, 10);
    EXPECT_EQ(got.top, 5);
    EXPECT_EQ(got.right, 60);
    EXPECT_EQ(got.bottom, 40);
    TraceOnly({WM_ERASEBKGND});
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(frame_, &ps);
    EXPECT_EQ(dc, GetDC(frame_));
    EXPECT_EQ(ps.hdc, dc);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 40);
    EXPECT_FALSE(ps.fErase); // the class background brush erased it
    EXPECT_EQ(TakeTrace(), "frame:WM_ERASEBKGND");
    EXPECT_TRUE(EndPaint(frame_, &ps));
    EXPECT_FALSE(GetUpdateRect(frame_, &got, FALSE));
    EXPECT_EQ(got.right, 0);
}

TEST_F(Paint, HandlerThatDoesNotValidateIsPaintedAgain) {
    int paints = 0;
    Behaviour lazy{"lazy", [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                       if (msg == WM_PAINT) {
                           ++paints;
                           return 0; // no BeginPaint: still invalid
                       }
                       return std::nullopt;
                   }};
    HWND hwnd = CreateWith(lazy, WS_CHILD | WS_VISIBLE, frame_, 0, 0, 50, 50);
    // The mapping's exposure is in before the paints are counted: one that
    // came after the ValidateRect would rightly ask for a paint again.
    XSync(plat::x11::display(), False);
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        DispatchMessage(&msg);
    }
    EXPECT_EQ(paints, 3);
    ValidateRect(hwnd, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
}

TEST_F(Paint, ExposureGivesOnePaintOfTheExposedPart) {
    int before = Count(frame_, WM_PAINT);
    RECT seen{};
    Behaviour probe{"probe", [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (msg == WM_PAINT) {
                            PAINTSTRUCT ps;
                            BeginPaint(h, &ps);
                            seen = ps.rcPaint;
                            EndPaint(h, &ps);
                            return 0;
                        }
                        return std::nullopt;
                    }};
    HWND child = CreateWith(probe, WS_CHILD | WS_VISIBLE, frame_, 0, 0, 100, 100);
    Pump();
    int childBefore = Count(child, WM_PAINT);
    // Another client (or the server) exposes part of the child.
    XClearArea(plat::x11::display(), plat::x11::xwindow(child), 5, 6, 20, 10, True);
    Pump();
    EXPECT_EQ(Count(child, WM_PAINT) - childBefore, 1);
    EXPECT_EQ(seen.left, 5);
    EXPECT_EQ(seen.top, 6);
    EXPECT_EQ(seen.right, 25);
    EXPECT_EQ(seen.bottom, 16);
    EXPECT_EQ(Count(frame_, WM_PAINT), before);
}

TEST_F(Paint, HiddenWindowsAreNeverPainted) {
    HWND hidden = Create("hidden", WS_CHILD, frame_, 0, 0, 50, 50);
    InvalidateRect(hidden, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Count(hidden, WM_PAINT), 0);
    ShowWindow(hidden, SW_SHOW);
    Pump();
    EXPECT_EQ(Count(hidden, WM_PAINT), 1);
}

TEST_F(Paint, UpdateWindowPaintsAtOnce) {
    InvalidateRect(frame_, nullptr, FALSE);
    int before = Count(frame_, WM_PAINT);
    EXPECT_TRUE(UpdateWindow(frame_));
    EXPECT_EQ(Count(frame_, WM_PAINT) - before, 1);
    EXPECT_TRUE(UpdateWindow(frame_)); // nothing left to paint
    EXPECT_EQ(Count(frame_, WM_PAINT) - before, 1);
}

TEST_F(Paint, OwnDeviceContextLivesAndDiesWithTheWindow) {
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, frame_, 0, 0, 50, 50);
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDC(child), dc);
    EXPECT_NE(GetDC(frame_), dc);
    EXPECT_EQ(WindowFromDC(dc), child);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(GetDC(child), dc); // still its own after a release
    EXPECT_EQ(ReleaseDC(frame_, dc), 0);
    DestroyWindow(child);
    SetLastError(0);
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DC_NOT_FOUND);
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)), 0);
}

TEST_F(Paint, FillRectDrawsInTheClientAreaOnly) {
    testsupport::XDriver driver(getenv("DISPLAY"));
    ASSERT_TRUE(driver.ok());
    plat::set_menu_bar_height(frame_, 20);
    Pump();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{-10, -10, 1000, 1000};
    EXPECT_EQ(FillRect(GetDC(frame_), &all, red), 1);
    XSync(plat::x11::display(), False);
    POINT origin{0, 0};
    ClientToScreen(frame_, &origin);
    EXPECT_EQ(driver.pixel(origin.x + 3, origin.y + 3), 0xFF0000u);
    EXPECT_NE(driver.pixel(origin.x + 3, origin.y - 3), 0xFF0000u); // the menu strip
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red));
}

} // namespace
} // namespace coretest
