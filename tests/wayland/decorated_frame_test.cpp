// SPDX-License-Identifier: MIT
// The layer on the Wayland backend in this process, where the compositor
// draws no decorations, so libdecor draws the frame: under headless weston,
// which offers no xdg-decoration, a top-level window shows its class
// background below libdecor's title bar, and when the program resizes it the
// title bar follows the new width; under headless cage, which offers
// xdg-decoration but answers client side, a window has the title bar and the
// close box too.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "cage.h"
#include "picture_search.h"
#include "platform/platform.h"
#include "pump.h"
#include "weston.h"
#include "xdriver.h"

#include <cstdlib>
#include <functional>

namespace {

using testsupport::Picture;
using testsupport::Weston;
using testsupport::XDriver;

constexpr COLORREF kFace = RGB(0x20, 0x90, 0xe0);
constexpr std::uint32_t kFacePixel = 0x2090e0;

using testsupport::Pump;

// A compositor's whole output: how to picture it and its width.
struct Output {
    std::function<Picture()> grab;
    int width;
};

// Pumps the layer, then whether the output shows a block of the face
// `width` x `height`: its top-left corner and the picture.
bool shows_face(const Output& output, int width, int height, std::pair<int, int>* at,
                Picture* shot) {
    const Picture face(static_cast<size_t>(width) * static_cast<size_t>(height), kFacePixel);
    Pump();
    *shot = output.grab();
    auto found = testsupport::find(*shot, output.width, face, width);
    if (found)
        *at = *found;
    return found.has_value();
}

// A band above the content, as wide as it, where `unlike` is nowhere.
bool title_bar_above(const Output& output, const Picture& shot, std::pair<int, int> at, int width,
                     std::uint32_t unlike) {
    const auto [x, y] = at;
    if (y < 20)
        return false;
    for (int row = y - 20; row < y; ++row)
        for (int col = x; col < x + width; ++col)
            if (testsupport::pixel(shot, output.width, col, row) == unlike)
                return false;
    return true;
}

// The layer's display on the compositor, and a window of the face.
HWND open_window(const testsupport::HeadlessCompositor& compositor, const char* name, int width,
                 int height) {
    for (const auto& [key, value] : compositor.clientEnv())
        value ? setenv(key.c_str(), value->c_str(), 1) : unsetenv(key.c_str());
    setenv("VANTRIC_BACKEND", "wayland", 1);
    if (!PlatformOpenDisplay(name))
        return nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(kFace);
    wc.lpszClassName = name;
    if (!RegisterClass(&wc))
        return nullptr;
    HWND w = CreateWindowEx(0, name, "decorated", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                            nullptr, nullptr, nullptr);
    if (w)
        ShowWindow(w, SW_SHOW);
    return w;
}

void close_window(HWND w) {
    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

TEST(WaylandDecoratedFrame, TitleBarAboveTheWindowFollowsItsSize) {
    Weston& weston = *testsupport::StartSharedWeston();
    const Output output{[&] { return weston.grab(); }, weston.width()};
    HWND w = open_window(weston, "WlDecorated", 160, 100);
    ASSERT_NE(w, nullptr);

    std::pair<int, int> at;
    Picture shot;
    ASSERT_TRUE(XDriver::waitUntil([&] { return shows_face(output, 160, 100, &at, &shot); }))
        << "no 160 x 100 window";
    EXPECT_TRUE(title_bar_above(output, shot, at, 160, Weston::kBackground));

    // The program's own resize: the content grows, and libdecor's frame with it.
    ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_TRUE(XDriver::waitUntil([&] {
        return shows_face(output, 260, 150, &at, &shot) &&
               title_bar_above(output, shot, at, 260, Weston::kBackground);
    })) << "the title bar did not follow the window to 260 x 150";
    close_window(w);
}

// Cage fills the output with a window that has no owner, its surface at the
// output's corner, so libdecor's title bar lies above the output; a window
// with an owner (a dialog) it centres on black, frame and all.
TEST(WaylandDecoratedFrame, TitleBarAndCloseBoxWhereTheCompositorAnswersClientSide) {
    testsupport::Cage* cage = testsupport::StartSharedCage();
    ASSERT_NE(cage, nullptr);
    const Output output{[&] { return cage->grab(); }, testsupport::Cage::kWidth};
    HWND owner = open_window(*cage, "WlCageOwner", 160, 100);
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, SW_HIDE);
    HWND w = CreateWindowEx(0, "WlCageOwner", "owned", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0,
                            0, 300, 120, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_SHOW);

    std::pair<int, int> at;
    Picture shot;
    ASSERT_TRUE(XDriver::waitUntil([&] {
        return shows_face(output, 300, 120, &at, &shot) &&
               title_bar_above(output, shot, at, 300, testsupport::Cage::kBackground);
    })) << "no title bar above the window's content (at "
        << at.first << ", " << at.second << ")";

    // The close box, at the bar's right end, is drawn on it; the left end is bare.
    const int x = at.first, y = at.second;
    auto marks = [&](int left) {
        const std::uint32_t bar = testsupport::pixel(shot, output.width, x, y - 20);
        int n = 0;
        for (int row = y - 20; row < y; ++row)
            for (int col = left; col < left + 20; ++col)
                n += testsupport::pixel(shot, output.width, col, row) != bar;
        return n;
    };
    EXPECT_GT(marks(x + 300 - 20), 10) << "no close box at the title bar's right end";
    EXPECT_EQ(marks(x), 0);
    DestroyWindow(w);
    close_window(owner);
}

} // namespace
