// SPDX-License-Identifier: MIT
// The cube program on an output at scale 2 under headless sway, against the
// same program on X11 at 192 dpi (Xft.dpi in the test server's resources):
// the layer works in device pixels on both, so the frame's strip, the view,
// a pointer drag's turn and the menu popup below its title are the same
// device pixels. A scale changed while the program runs takes its buffers
// and view to the new device size, its text staying at the dpi it opened
// with. Sway's screenshots are taken at scale 2, each pixel a device pixel.
// And in this process: a click on an OpenGL view at an odd device row is at
// the device pixel under the pointer. Last, a window moved to an output of
// scale 1 beside the one at 2 follows that output's scale.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "picture_difference.h"
#include "platform/platform.h"
#include "process.h"
#include "program.h"
#include "sway.h"

#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

using namespace std::chrono_literals;
using testsupport::Button;
using testsupport::Child;
using testsupport::ChildResult;
using testsupport::Sway;
using testsupport::XDriver;
using testsupport::XRect;

constexpr int kScale = 2;
const char* const kCaption = "Untitled - Vantric4";

XRect in_frame(const XRect& r, const XRect& frame) {
    return {r.x - frame.x, r.y - frame.y, r.width, r.height};
}

// The X11 program's pictures at a view size, in its frame's coordinates.
struct X11Cube {
    XRect frame, strip, view, popup; // popup: File's, once clicked
    std::vector<std::uint32_t> stripPixels, viewPixels, draggedPixels, popupPixels;
    int fileX = 0; // the File title's middle
};

class WaylandScale : public testing::Test {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);

    // The layer's X11 fonts follow Xft.dpi, read when a program connects.
    static void set_x11_dpi(int dpi) {
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XCloseDisplay(d);
    }

    void set_output_scale(int scale) {
        ChildResult r = sway.message({"output", "*", "scale", std::to_string(scale)});
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    }

    // The X11 program's pictures for a view size, in its frame's
    // coordinates; with `turned`, after a drag and with File's popup open.
    static X11Cube x11_cube(int viewWidth, int viewHeight, bool turned) {
        X11Cube c;
        programs::Program p(VANTRIC4_EXE);
        if (!p.waitForFrame(kCaption) || !p.setViewSize(viewWidth, viewHeight))
            return c;
        auto titles = p.menuTitles();
        p.settle();
        const XRect frame = p.x().geometry(p.frame());
        c.frame = in_frame(frame, frame);
        c.strip = in_frame(p.menuBar(), frame);
        c.view = in_frame(p.view(), frame);
        c.stripPixels = p.x().grab(p.menuBar());
        c.viewPixels = p.x().grab(p.view());
        if (turned) {
            const XRect v = p.view();
            p.driver().drag(Button::Left, v.x + 200, v.y + 100, 0, 80, 2);
            p.settle();
            c.draggedPixels = p.x().grab(p.view());
        }
        if (turned && !titles.empty()) {
            c.fileX = (titles[0].first + titles[0].second) / 2 - frame.x;
            p.driver().click(frame.x + c.fileX, p.menuBar().y + c.strip.height / 2);
            std::optional<XRect> popup;
            p.driver().waitFor([&] { return (popup = p.popup()).has_value(); });
            // Mapped comes before drawn: the picture once it shows its item.
            if (popup && p.driver().waitFor([&] {
                    c.popupPixels = p.x().grab(*popup);
                    return std::adjacent_find(c.popupPixels.begin(), c.popupPixels.end(),
                                              std::not_equal_to<>()) != c.popupPixels.end();
                }))
                c.popup = in_frame(*popup, frame);
            else
                c.popupPixels.clear();
            p.driver().tap("Escape");
        }
        p.x().close(p.frame());
        p.finish();
        return c;
    }

    std::map<std::string, std::optional<std::string>> env() const {
        auto e = sway.clientEnv();
        e["VANTRIC_BACKEND"] = "wayland";
        return e;
    }

    // On the screen (new windows go to the output's corner) and focused.
    bool came(int scale) {
        return XDriver::waitUntil([&] {
                   std::vector<std::uint32_t> corner = sway.grab({0, 0, 1, 1}, scale);
                   return !corner.empty() && corner[0] == kStripFace;
               }) &&
               XDriver::waitUntil([&] {
                   ChildResult r = sway.message({"[app_id=Vantric4]", "focus"});
                   return r.exited && r.status == 0;
               });
    }
    // In output units; sway keeps a floating window's centre where it was,
    // so it goes back to the corner.
    bool resize(int width, int height) {
        ChildResult r = sway.message({"[app_id=Vantric4]", "resize", "set", std::to_string(width),
                                      std::to_string(height), ",", "move", "position", "0", "0"});
        return r.exited && r.status == 0;
    }
    bool end(Child& program) {
        ChildResult kill = sway.message({"[app_id=Vantric4]", "kill"});
        ChildResult r = program.wait(20s);
        return kill.exited && kill.status == 0 && r.exited && r.status == 0;
    }

    // r in device pixels of the frame at the output's corner.
    bool shows(const XRect& r, const std::vector<std::uint32_t>& expected) {
        std::vector<std::uint32_t> shot;
        if (XDriver::waitUntil([&] { return (shot = sway.grab(r, kScale)) == expected; }, 20s))
            return true;
        ADD_FAILURE() << testsupport::difference(shot, expected) << " at " << r.x << "," << r.y
                      << " " << r.width << "x" << r.height;
        return false;
    }

    static constexpr std::uint32_t kStripFace = 0xC0C0C0; // COLOR_MENU
};

TEST_F(WaylandScale, CubeIsTheX11ProgramAt192DpiInDevicePixels) {
    set_output_scale(kScale);
    set_x11_dpi(96 * kScale);
    X11Cube x11 = x11_cube(400, 300, true);
    ASSERT_FALSE(x11.draggedPixels.empty());
    ASSERT_FALSE(x11.popupPixels.empty()) << "no popup on X11";
    ASSERT_EQ(x11.frame.width % kScale, 0);
    ASSERT_EQ(x11.frame.height % kScale, 0) << "the strip is " << x11.strip.height << " high";

    Child program({VANTRIC4_EXE}, env());
    ASSERT_TRUE(came(kScale)) << "the program's window never came";
    ASSERT_TRUE(resize(x11.frame.width / kScale, x11.frame.height / kScale));
    EXPECT_TRUE(shows(x11.strip, x11.stripPixels)) << "strip";
    EXPECT_TRUE(shows(x11.view, x11.viewPixels)) << "view";

    // The drag in device pixels (the virtual pointer's extent is the
    // output's mode) turns the cube as far as XTest's on X11.
    ASSERT_TRUE(sway.drag("left", x11.view.x + 200, x11.view.y + 100, 0, 80));
    sway.park();
    EXPECT_TRUE(shows(x11.view, x11.draggedPixels)) << "after the drag";

    // File's popup, below the strip: where a surface unit can start.
    ASSERT_TRUE(
        sway.pointer({"move", std::to_string(x11.fileX), std::to_string(x11.strip.height / 2),
                      "press", "left", "release", "left"}));
    sway.park();
    XRect popup = x11.popup;
    popup.x -= popup.x % kScale;
    popup.y += (kScale - popup.y % kScale) % kScale;
    EXPECT_TRUE(shows(popup, x11.popupPixels))
        << "popup (X11's at " << x11.popup.x << "," << x11.popup.y << ")";
    ASSERT_TRUE(sway.keys({"-k", "Escape"}));
    EXPECT_TRUE(end(program));
}

// Started at scale 1 and 200x200 output units, the frame is 400x400 device
// pixels once the output's scale is 2: the X11 program's frame of that size
// at 96 dpi, the dpi its fonts were opened at. The strip's height at 96 dpi
// is odd: the view's buffer, whole surface units, reaches one row into the
// strip, which shows the view's background there instead of the strip's edge.
TEST_F(WaylandScale, ScaleChangedWhileRunningTakesBuffersAndViewToTheNewSize) {
    set_output_scale(1);
    set_x11_dpi(96);
    int stripHeight = x11_cube(400, 300, false).strip.height;
    ASSERT_GT(stripHeight, 0);
    X11Cube x11 = x11_cube(400, 400 - stripHeight, false);
    ASSERT_EQ(x11.frame.height, 400);

    Child program({VANTRIC4_EXE}, env());
    ASSERT_TRUE(came(1)) << "the program's window never came";
    ASSERT_TRUE(resize(200, 200));
    ASSERT_TRUE(XDriver::waitUntil([&] {
        std::vector<std::uint32_t> px = sway.grab({199, 199, 1, 1}, 1);
        return !px.empty() && px[0] == x11.viewPixels.back();
    })) << "never 200x200";
    set_output_scale(kScale);
    XRect strip = x11.strip;
    std::vector<std::uint32_t> stripPixels = x11.stripPixels;
    if (strip.height % kScale) {
        --strip.height;
        stripPixels.resize(static_cast<size_t>(strip.width) * static_cast<size_t>(strip.height));
    }
    EXPECT_TRUE(shows(strip, stripPixels)) << "strip";
    EXPECT_TRUE(shows(x11.view, x11.viewPixels)) << "view";
    EXPECT_TRUE(end(program));
}

POINT g_click{-1, -1};
LRESULT note_click(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN)
        g_click = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The view's sub-surface starts a device row above it (a surface unit is
// two rows), so the pointer's place in it is one row more than in the view.
// The frame asked for 201x119 device pixels is 202x120, whole units.
TEST_F(WaylandScale, ClickOnAViewAtAnOddRowIsAtTheDevicePixelUnderThePointer) {
    set_output_scale(kScale);
    // The tests after this one start X11 programs: the environment comes back.
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    for (const auto& [name, value] : env()) {
        const char* was = std::getenv(name.c_str());
        before.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    struct Restore {
        decltype(before)& vars;
        ~Restore() {
            for (const auto& [name, value] : vars)
                value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    } restore{before};
    ASSERT_TRUE(PlatformOpenDisplay("WlScaleClick"));
    WNDCLASS frameClass{}, viewClass{};
    frameClass.lpfnWndProc = DefWindowProc;
    frameClass.hbrBackground = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    frameClass.lpszClassName = "WlScaleClick";
    viewClass.lpfnWndProc = note_click;
    viewClass.lpszClassName = "WlScaleView";
    ASSERT_TRUE(RegisterClass(&frameClass) && RegisterClass(&viewClass));
    HWND frame = CreateWindowEx(0, "WlScaleClick", "click", WS_OVERLAPPEDWINDOW, 0, 0, 201, 119,
                                nullptr, nullptr, nullptr, nullptr);
    HWND view = CreateWindowEx(0, "WlScaleView", "", WS_CHILD | WS_VISIBLE, 0, 21, 200, 99, frame,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame && view);
    HDC dc = GetDC(view);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(rc && wglMakeCurrent(dc, rc));
    ShowWindow(frame, SW_SHOW);
    // The view's frame on the screen, so that the pointer goes to its surface.
    auto pump = [] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(wglGetCurrentDC());
    };
    ASSERT_TRUE(XDriver::waitUntil([&] {
        pump();
        std::vector<std::uint32_t> px = sway.grab({100, 100, 1, 1}, kScale);
        return !px.empty() && px[0] == 0x0000FF;
    })) << "the view never showed";
    RECT r{};
    EXPECT_TRUE(GetWindowRect(frame, &r));
    EXPECT_EQ(r.right - r.left, 202);
    EXPECT_EQ(r.bottom - r.top, 120);
    ASSERT_TRUE(sway.pointer({"move", "50", "60", "press", "left", "release", "left"}));
    sway.park();
    EXPECT_TRUE(XDriver::waitUntil([&] {
        pump();
        return g_click.y >= 0;
    }));
    EXPECT_EQ(g_click.x, 50);
    EXPECT_EQ(g_click.y, 60 - 21);

    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    DestroyWindow(frame);
    PlatformCloseDisplay();
}

// Last: sway 1.7 makes outputs but cannot take them away, and the virtual
// pointer's extent (the first output's) no longer spans the layout.
TEST_F(WaylandScale, WindowMovedToAnOutputOfScale1FollowsIt) {
    set_output_scale(kScale);
    set_x11_dpi(96 * kScale);
    X11Cube x11 = x11_cube(200, 132, false);
    ASSERT_FALSE(x11.viewPixels.empty());
    ASSERT_EQ(x11.frame.height % kScale, 0) << "the strip is " << x11.strip.height << " high";

    Child program({VANTRIC4_EXE}, env());
    ASSERT_TRUE(came(kScale)) << "the program's window never came";
    ChildResult made = sway.message({"create_output"});
    ASSERT_TRUE(made.exited && made.status == 0) << made.err;
    ChildResult placed =
        sway.message({"output", "HEADLESS-2", "scale", "1", "position", "960", "0"});
    ASSERT_TRUE(placed.exited && placed.status == 0) << placed.err;
    ChildResult moved =
        sway.message({"[app_id=Vantric4]", "move", "container", "to", "output", "HEADLESS-2"});
    ASSERT_TRUE(moved.exited && moved.status == 0) << moved.err;
    ASSERT_TRUE(resize(x11.frame.width, x11.frame.height));
    // At scale 1 a device pixel is an output unit: the frame at the output's corner.
    auto there = [](XRect r) { return XRect{r.x + 960, r.y, r.width, r.height}; };
    for (const auto& part :
         {std::tuple{x11.strip, &x11.stripPixels, "strip"}, {x11.view, &x11.viewPixels, "view"}}) {
        const auto& [r, expected, what] = part;
        std::vector<std::uint32_t> shot;
        // Through the tuple: clang 14 lets no lambda name a structured binding.
        EXPECT_TRUE(XDriver::waitUntil(
            [&] { return (shot = sway.grab(there(std::get<0>(part)), 1)) == *std::get<1>(part); },
            20s))
            << what << ": " << testsupport::difference(shot, *expected);
    }
    EXPECT_TRUE(end(program));
}

} // namespace
