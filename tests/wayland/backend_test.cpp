// SPDX-License-Identifier: MIT
// The layer on the Wayland backend in this process, under headless sway: a
// top-level window shows its class background, goes when hidden and comes
// back when shown again (a new top-level to the compositor, told its app_id
// again), without the compositor ending the connection.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "platform/platform.h"
#include "sway.h"

#include <cstdlib>

namespace {

using testsupport::Sway;
using testsupport::XDriver;

constexpr COLORREF kFace = RGB(0x20, 0x90, 0xe0);
constexpr std::uint32_t kFacePixel = 0x2090e0;

void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

// Pumps the layer until sway shows `pixel` at the window's corner (or no
// longer does).
bool shows_face(Sway& sway, bool face) {
    return XDriver::waitUntil([&] {
        pump();
        std::vector<std::uint32_t> px = sway.grab({5, 5, 1, 1});
        return !px.empty() && (px[0] == kFacePixel) == face;
    });
}

TEST(WaylandBackend, HiddenWindowShowsAgain) {
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    for (const auto& [name, value] : sway.clientEnv())
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    setenv("VANTRIC_BACKEND", "wayland", 1);
    ASSERT_TRUE(PlatformOpenDisplay("WlShowHide"));

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(kFace);
    wc.lpszClassName = "WlShowHide";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindowEx(0, "WlShowHide", "show and hide", WS_OVERLAPPEDWINDOW, 0, 0, 120, 90,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    auto known = [&] {
        auto r = sway.message({"[app_id=WlShowHide]", "move", "position", "0", "0"});
        return r.exited && r.status == 0;
    };

    ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(shows_face(sway, true));
    ShowWindow(w, SW_HIDE);
    EXPECT_TRUE(shows_face(sway, false));
    EXPECT_FALSE(known()) << "sway still has the hidden window";
    ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(XDriver::waitUntil([&] {
        pump();
        return known();
    }));
    EXPECT_TRUE(shows_face(sway, true));

    DestroyWindow(w);
    pump();
    PlatformCloseDisplay();
}

} // namespace
