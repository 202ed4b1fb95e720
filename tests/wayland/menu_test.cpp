// SPDX-License-Identifier: MIT
// Menus on the Wayland backend in this process, under headless sway, with
// Vantric4's menu: keys the layer reads (as the seat hands them in) open a
// title's popup, which sway shows below the title pixel for pixel as the X11
// backend shows it on Xvfb, switch titles and choose an item; Escape takes
// the popup off the output, and a click outside, which ends the popup's
// grab, closes the menu.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "Resource.h"
#include "input.h"
#include "internal.h"
#include "picture_difference.h"
#include "platform/platform.h"
#include "pump.h"
#include "sway.h"
#include "ui/ui.h"
#include "xvfb.h"

#include <X11/keysym.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using testsupport::Sway;
using testsupport::XDriver;

constexpr int kWidth = 320, kHeight = 240;

std::vector<int> g_commands;
int g_clicks = 0; // left-button releases the frame's client area got

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    if (msg == WM_LBUTTONUP)
        ++g_clicks;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

using testsupport::Pump;

std::uint32_t pixel(COLORREF c) {
    return std::uint32_t{GetRValue(c)} << 16 | std::uint32_t{GetGValue(c)} << 8 |
           std::uint32_t{GetBValue(c)};
}

// A key pressed and released on the frame, as the seat hands keys in.
void tap(HWND frame, std::uint32_t keysym, unsigned scanCode) {
    for (bool press : {true, false}) {
        plat::InputEvent r;
        r.kind = plat::InputEvent::kKey;
        r.window = frame;
        r.key.press = press;
        r.key.plain = r.key.sym = keysym;
        r.key.scanCode = scanCode;
        plat::core::take_input(r, false);
    }
    Pump();
}

bool registered() {
    static const bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "WlMenu";
        return RegisterClass(&wc) != 0;
    }();
    return done;
}

HWND make_frame() {
    HWND frame =
        CreateWindowEx(0, "WlMenu", "menu", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr,
                       LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), nullptr, nullptr);
    if (frame)
        ShowWindow(frame, SW_SHOW);
    return frame;
}

// The X11 backend's popup for F10 on the same frame, on a private Xvfb:
// what the Wayland one must show, pixel for pixel (empty if it never showed).
struct X11Popup {
    testsupport::XRect at; // on the root: the frame is at its origin
    std::vector<std::uint32_t> pixels;
};

X11Popup x11_popup() {
    testsupport::Xvfb* xvfb = testsupport::StartSharedXvfb();
    if (!xvfb)
        return {};
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    setenv("VANTRIC_BACKEND", "x11", 1);
    if (!PlatformOpenDisplay("WlMenu"))
        return {};
    X11Popup popup;
    HWND frame = registered() ? make_frame() : nullptr;
    testsupport::XDriver x(xvfb->display());
    if (frame && x.ok()) {
        tap(frame, XK_F10, 68);
        std::vector<std::uint32_t> last;
        XDriver::waitUntil([&] {
            Pump();
            for (::Window w : x.children(x.root())) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(x.display(), w, &a) && a.override_redirect)
                    popup.at = x.geometry(w);
            }
            if (popup.at.width <= 0)
                return false;
            // Drawn once two reads agree and the first item is lit.
            std::vector<std::uint32_t> now = x.grab(popup.at);
            bool same = now == last && !now.empty();
            last = std::move(now);
            return same &&
                   std::count(last.begin(), last.end(), pixel(GetSysColor(COLOR_HIGHLIGHT))) > 0;
        });
        popup.pixels = last;
        tap(frame, XK_Escape, 1);
        DestroyWindow(frame);
    }
    Pump();
    PlatformCloseDisplay();
    unsetenv("DISPLAY");
    return popup;
}

class WaylandMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { x11 = new X11Popup(x11_popup()); }
    static void TearDownTestSuite() {
        delete x11;
        x11 = nullptr;
    }
    static X11Popup* x11;

    void SetUp() override {
        sway = testsupport::StartSharedSway(VPOINTER);
        ASSERT_NE(sway, nullptr);
        for (const auto& [name, value] : sway->clientEnv())
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        setenv("VANTRIC_BACKEND", "wayland", 1);
        ASSERT_TRUE(PlatformOpenDisplay("WlMenu"));
        ASSERT_TRUE(registered());
        frame = make_frame();
        ASSERT_NE(frame, nullptr);
        bar = plat::menu_bar_height(frame);
        ASSERT_GT(bar, 0);
        // Keys go to the window with the focus: the user's click gives it.
        ASSERT_TRUE(XDriver::waitUntil([&] {
            Pump();
            std::vector<std::uint32_t> face = sway->grab({100, 150, 1, 1});
            std::vector<std::uint32_t> strip = sway->grab({kWidth - 5, 2, 1, 1});
            return face.size() == 1 && face[0] == pixel(GetSysColor(COLOR_WINDOW)) &&
                   strip.size() == 1 && strip[0] == pixel(GetSysColor(COLOR_MENU));
        })) << "the frame with its menu strip never showed";
        ASSERT_TRUE(focus_click());
        g_commands.clear();
    }
    // Clicks the client area, and waits until the frame has read the click:
    // keys typed after it must not overtake it.
    bool focus_click() {
        const int before = g_clicks;
        return sway->pointer({"move", "100", "150", "press", "left", "release", "left", "park"}) &&
               XDriver::waitUntil([&] {
                   Pump();
                   return g_clicks > before;
               });
    }
    void TearDown() override {
        if (frame)
            DestroyWindow(frame);
        Pump();
        PlatformCloseDisplay();
    }

    // What the output shows lit (the only highlight colour there): whether
    // a title on the bar, and the left end of the item lit in the popup
    // below it (-1: none).
    struct Lit {
        bool title = false;
        int item = -1;
        bool operator==(const Lit&) const = default;
    };
    Lit lit() {
        std::vector<std::uint32_t> px = sway->grab({0, 0, kWidth, kHeight});
        if (px.size() != static_cast<size_t>(kWidth * kHeight))
            return {true, -2}; // no screenshot: matches nothing asked for
        const std::uint32_t highlight = pixel(GetSysColor(COLOR_HIGHLIGHT));
        Lit l;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (px[static_cast<size_t>(y * kWidth + x)] == highlight) {
                    if (y < bar)
                        l.title = true;
                    else if (l.item < 0 || x < l.item)
                        l.item = x;
                }
        return l;
    }
    bool shows(bool title, bool item) {
        return XDriver::waitUntil([&] {
            Pump();
            Lit l = lit();
            return l.title == title && (l.item >= 0) == item;
        });
    }
    // The lit item's popup sits under title i: its items span the popup
    // less the border.
    bool popup_under(int title) {
        const LONG left = plat::ui::bar_titles(frame)[static_cast<size_t>(title)].rect.left;
        return XDriver::waitUntil([&] {
            Pump();
            return lit() == Lit{true, static_cast<int>(left) + plat::ui::kPopupBorder};
        });
    }

    Sway* sway = nullptr;
    HWND frame = nullptr;
    int bar = 0;
};

X11Popup* WaylandMenu::x11 = nullptr;

TEST_F(WaylandMenu, PopupShowsWhatTheX11OneShows) {
    ASSERT_FALSE(x11->pixels.empty()) << "the X11 popup never showed";
    tap(frame, XK_F10, 68);
    // The frame is at the origin of the output as of the X11 root.
    std::vector<std::uint32_t> shown;
    EXPECT_TRUE(XDriver::waitUntil([&] {
        Pump();
        shown = sway->grab(x11->at);
        return shown == x11->pixels;
    })) << "popup: "
        << testsupport::difference(shown, x11->pixels);
    tap(frame, XK_Escape, 1);
}

TEST_F(WaylandMenu, KeysOpenSwitchAndChoose) {
    tap(frame, XK_F10, 68);
    ASSERT_TRUE(shows(true, true)) << "F10 did not show the first popup, its item lit";
    EXPECT_TRUE(popup_under(0));

    tap(frame, XK_Escape, 1);
    EXPECT_TRUE(shows(false, false)) << "Escape left the popup or the lit title on the output";
    EXPECT_TRUE(g_commands.empty());

    tap(frame, XK_F10, 68);
    ASSERT_TRUE(shows(true, true));
    tap(frame, XK_Right, 106);
    EXPECT_TRUE(popup_under(1)) << "Right did not move the popup under the second title";
    tap(frame, XK_Return, 28);
    EXPECT_TRUE(shows(false, false));
    EXPECT_EQ(g_commands, std::vector<int>{ID_APP_ABOUT});
}

TEST_F(WaylandMenu, ClickOutsideEndsTheGrabAndClosesTheMenu) {
    tap(frame, XK_F10, 68);
    ASSERT_TRUE(shows(true, true));
    ASSERT_TRUE(sway->pointer({"move", "600", "400", "press", "left", "release", "left"}));
    EXPECT_TRUE(shows(false, false)) << "the menu stayed open after its popup was dismissed";
    EXPECT_TRUE(g_commands.empty());
    // Closed for good: F10 opens it again once a click gives the frame the
    // focus back (the click outside took it).
    ASSERT_TRUE(focus_click());
    tap(frame, XK_F10, 68);
    EXPECT_TRUE(shows(true, true));
    tap(frame, XK_Escape, 1);
    EXPECT_TRUE(shows(false, false));
}

} // namespace
