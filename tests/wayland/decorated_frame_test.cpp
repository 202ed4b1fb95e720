// SPDX-License-Identifier: MIT
// The layer on the Wayland backend in this process, under headless weston,
// which draws no decorations: a top-level window shows its class background
// below libdecor's title bar, and when the program resizes it the title bar
// follows the new width.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "picture_search.h"
#include "platform/platform.h"
#include "pump.h"
#include "weston.h"
#include "xdriver.h"

#include <cstdlib>

namespace {

using testsupport::Picture;
using testsupport::Weston;
using testsupport::XDriver;

constexpr COLORREF kFace = RGB(0x20, 0x90, 0xe0);
constexpr std::uint32_t kFacePixel = 0x2090e0;

using testsupport::Pump;

// Pumps the layer, then whether weston shows a block of the face `width` x
// `height`: its top-left corner and the picture.
bool shows_face(Weston& weston, int width, int height, std::pair<int, int>* at, Picture* shot) {
    const Picture face(static_cast<size_t>(width) * static_cast<size_t>(height), kFacePixel);
    Pump();
    *shot = weston.grab();
    auto found = testsupport::find(*shot, weston.width(), face, width);
    if (found)
        *at = *found;
    return found.has_value();
}

// A band above the content, as wide as it, where the background is nowhere.
bool title_bar_above(const Weston& weston, const Picture& shot, std::pair<int, int> at, int width) {
    const auto [x, y] = at;
    if (y < 20)
        return false;
    for (int row = y - 20; row < y; ++row)
        for (int col = x; col < x + width; ++col)
            if (testsupport::pixel(shot, weston.width(), col, row) == Weston::kBackground)
                return false;
    return true;
}

TEST(WaylandDecoratedFrame, TitleBarAboveTheWindowFollowsItsSize) {
    Weston& weston = *testsupport::StartSharedWeston();
    for (const auto& [name, value] : weston.clientEnv())
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    setenv("VANTRIC_BACKEND", "wayland", 1);
    ASSERT_TRUE(PlatformOpenDisplay("WlDecorated"));

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(kFace);
    wc.lpszClassName = "WlDecorated";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindowEx(0, "WlDecorated", "decorated", WS_OVERLAPPEDWINDOW, 0, 0, 160, 100,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_SHOW);

    std::pair<int, int> at;
    Picture shot;
    ASSERT_TRUE(XDriver::waitUntil([&] { return shows_face(weston, 160, 100, &at, &shot); }))
        << "no 160 x 100 window";
    EXPECT_TRUE(title_bar_above(weston, shot, at, 160));

    // The program's own resize: the content grows, and libdecor's frame with it.
    ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_TRUE(XDriver::waitUntil([&] {
        return shows_face(weston, 260, 150, &at, &shot) && title_bar_above(weston, shot, at, 260);
    })) << "the title bar did not follow the window to 260 x 150";

    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

} // namespace
