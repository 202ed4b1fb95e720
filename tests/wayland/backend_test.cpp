// SPDX-License-Identifier: MIT
// The layer on the Wayland backend in this process, under headless sway: a
// top-level window shows its class background, goes when hidden and comes
// back when shown again (a new top-level to the compositor, told its app_id
// again), without the compositor ending the connection. A first window of the
// default size gets its share of the output. Capture is granted
// only inside a press's implicit grab, the compositor's keyboard focus
// activates windows, and a held key repeats while the layer waits.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "platform/platform.h"
#include "process.h"
#include "pump.h"
#include "sway.h"

#include <cstdlib>

namespace {

using testsupport::Sway;
using testsupport::XDriver;

constexpr COLORREF kFace = RGB(0x20, 0x90, 0xe0);
constexpr std::uint32_t kFacePixel = 0x2090e0;

using testsupport::Pump;

// Pumps the layer until sway shows `pixel` at the window's corner (or no
// longer does).
bool shows_face(Sway& sway, bool face) {
    return XDriver::waitUntil([&] {
        Pump();
        std::vector<std::uint32_t> px = sway.grab({5, 5, 1, 1});
        return !px.empty() && (px[0] == kFacePixel) == face;
    });
}

// The layer on this process's compositor, with a keyboard on the seat.
Sway& open_on_sway(const char* program) {
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    EXPECT_TRUE(sway.holdKeyboard());
    for (const auto& [name, value] : sway.clientEnv())
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    setenv("VANTRIC_BACKEND", "wayland", 1);
    EXPECT_TRUE(PlatformOpenDisplay(program));
    return sway;
}

TEST(WaylandBackend, HiddenWindowShowsAgain) {
    Sway& sway = open_on_sway("WlShowHide");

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
        Pump();
        return known();
    }));
    EXPECT_TRUE(shows_face(sway, true));

    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

// The layer's default size is its share of the screen; before any window
// the output is the screen, so the first window is not made empty.
TEST(WaylandBackend, FirstDefaultSizedWindowTakesItsShareOfTheOutput) {
    Sway& sway = open_on_sway("WlDefaultSize");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(kFace);
    wc.lpszClassName = "WlDefaultSize";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindowEx(0, "WlDefaultSize", "default size", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(w, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    // 640x480, the X11 default, fits in three quarters of sway's 1280x720 output.
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(XDriver::waitUntil([&] {
        Pump();
        std::vector<std::uint32_t> corner = sway.grab({639, 479, 1, 1});
        return !corner.empty() && corner[0] == kFacePixel;
    })) << "sway does not show the window's far corner";
    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

UINT g_lastButton = 0;
LRESULT note_buttons(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
        g_lastButton = msg;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND shown_window(const char* cls, int x) {
    HWND w = CreateWindowEx(0, cls, cls, WS_OVERLAPPEDWINDOW, x, 0, 120, 90, nullptr, nullptr,
                            nullptr, nullptr);
    if (w)
        ShowWindow(w, SW_SHOW);
    return w;
}

TEST(WaylandBackend, CaptureOnlyWhileAButtonIsHeldAndFocusActivates) {
    Sway& sway = open_on_sway("WlInput");
    WNDCLASS wc{};
    wc.lpfnWndProc = note_buttons;
    wc.hbrBackground = CreateSolidBrush(kFace);
    wc.lpszClassName = "WlInput";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = shown_window("WlInput", 0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shows_face(sway, true));
    // The compositor gives a new window the keyboard: it becomes active.
    EXPECT_TRUE(XDriver::waitUntil([&] {
        Pump();
        return GetActiveWindow() == w && GetFocus() == w;
    }));

    SetLastError(0);
    EXPECT_EQ(SetCapture(w), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "captured with no button held";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    ASSERT_TRUE(sway.pointer({"move", "60", "45", "press", "left"}));
    ASSERT_TRUE(XDriver::waitUntil([&] {
        Pump();
        return g_lastButton == WM_LBUTTONDOWN;
    }));
    SetCapture(w);
    EXPECT_EQ(GetCapture(), w) << "no capture while the button is held";
    ASSERT_TRUE(sway.pointer({"release", "left"}));
    ASSERT_TRUE(XDriver::waitUntil([&] {
        Pump();
        return g_lastButton == WM_LBUTTONUP;
    }));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(SetCapture(w), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "captured after the release";
    sway.park();

    // The compositor moves the keyboard between two windows and back to the
    // first when the second goes: each move activates the window it reaches.
    wc.lpszClassName = "WlInputOther";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND other = shown_window("WlInputOther", 200);
    ASSERT_NE(other, nullptr);
    // By title: both windows are the program's app_id.
    auto focused_by_sway = [&](const char* title, HWND expected) {
        return XDriver::waitUntil([&] {
            Pump();
            auto r = sway.message({std::string("[title=^") + title + "$]", "focus"});
            return r.exited && r.status == 0 && GetActiveWindow() == expected;
        });
    };
    EXPECT_TRUE(focused_by_sway("WlInput", w));
    EXPECT_TRUE(focused_by_sway("WlInputOther", other));
    DestroyWindow(other);
    EXPECT_TRUE(XDriver::waitUntil([&] {
        Pump();
        return GetActiveWindow() == w;
    }));

    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

// Nothing comes from the compositor while the key is held: only the
// repeat's deadline ends the layer's wait for messages.
TEST(WaylandBackend, HeldKeyRepeatsWhileTheLayerWaits) {
    Sway& sway = open_on_sway("WlRepeat");
    auto set = [&](const char* what, const char* value) {
        auto r = sway.message({"input", "type:keyboard", what, value});
        return r.exited && r.status == 0;
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WlRepeat";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = shown_window("WlRepeat", 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(XDriver::waitUntil([&] {
        Pump();
        auto r = sway.message({"[title=^WlRepeat$]", "focus"});
        return r.exited && r.status == 0 && GetFocus() == w;
    }));
    ASSERT_TRUE(set("repeat_delay", "150") && set("repeat_rate", "40"));
    Pump();

    testsupport::Child held({"wtype", "-P", "x", "-s", "700", "-p", "x"}, sway.clientEnv());
    int presses = 0, repeats = 0;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_KEYDOWN && m.wParam == 'X')
            (m.lParam & (1 << 30) ? repeats : presses)++;
        if (m.message == WM_KEYUP && m.wParam == 'X')
            break;
        DispatchMessage(&m);
    }
    set("repeat_delay", "600");
    set("repeat_rate", "25");
    EXPECT_EQ(presses, 1);
    // 40 a second after 150 ms of 700: about 22; the machine may be slow.
    EXPECT_GE(repeats, 5);
    EXPECT_LE(repeats, 23);

    DestroyWindow(w);
    Pump();
    PlatformCloseDisplay();
}

} // namespace
