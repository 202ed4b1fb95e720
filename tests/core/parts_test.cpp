// SPDX-License-Identifier: MIT
// What the other parts of the layer build on: the DefWindowProc, X event and
// destroy hooks, the menu strip's WM_NCPAINT, re-creating a window with
// another visual, and keyboard focus.
#include "window_fixture.h"

#include "xdriver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>

namespace coretest {
namespace {

// Checks the extension points and window services through their visible effects. The hook tests
// share globals: each registers its hook once, arms it by setting a window, clears the trace,
// acts, compares the trace and disarms the hook again. The remaining tests work on fixture
// windows, using message counts, X queries and focus calls to see what changed.
class Parts : public WindowTest {};

// Hooks cannot be removed, so each stays idle unless its test arms it.
HWND g_hookWindow = nullptr;
// Each hook appends a word and a space, so the expected strings end in a space too.
std::string g_hookTrace;

// Returning true claims the message and makes *result its answer; false leaves it to the normal
// handling.
bool DefProcHook(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (hwnd != g_hookWindow || msg != WM_USER)
        return false;
    g_hookTrace += "defproc ";
    *result = 99;
    return true;
}

::Window g_popup = 0;
bool XEventHook(XEvent& e) {
    // Zero means that no popup is armed, so the hook lets every event pass.
    if (g_popup && e.xany.window == g_popup && e.type == ButtonPress) {
        g_hookTrace += "popup-press ";
        return true;
    }
    return false;
}

void DestroyHook(HWND hwnd) {
    if (hwnd != g_hookWindow)
        return;
    // Asking about a window that is gone raises an X error, which by default ends the process. The
    // trap turns it into a code, where 0 means the window still exists.
    plat::x11::XErrorTrap trap;
    XWindowAttributes a;
    XGetWindowAttributes(plat::x11::display(), plat::x11::xwindow(hwnd), &a);
    g_hookTrace += trap.finish() == 0 ? "destroy-hook(x alive) " : "destroy-hook(x gone) ";
}

TEST_F(Parts, DefWindowProcAsksTheHooksFirst) {
    // The static initialiser runs once per process, so repeating the test does not register the
    // hook again. The comma expression only supplies a value for the variable.
    static bool added = (plat::add_defproc_hook(DefProcHook), true);
    (void)added;
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW);
    HWND other = Create("other", WS_OVERLAPPEDWINDOW);
    g_hookWindow = frame;
    g_hookTrace.clear();
    EXPECT_EQ(SendMessage(frame, WM_USER, 0, 0), 99);
    // Same message, but the hook declines this window, so the default answer 0 comes back and the
    // trace gains no second word.
    EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
    EXPECT_EQ(g_hookTrace, "defproc ");
    g_hookWindow = nullptr;
}

TEST_F(Parts, XEventHookTakesEventsOfWindowsThatAreNotOurs) {
    static bool added = (plat::x11::add_xevent_hook(XEventHook), true);
    (void)added;
    Display* d = plat::x11::display();
    // Made with Xlib directly, so it has no HWND. It covers 300 to 350 on both axes, which puts
    // the click at 310, 310 inside it.
    g_popup = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 300, 50, 50, 0, 0, 0xFFFFFF);
    XSelectInput(d, g_popup, ButtonPressMask);
    XMapWindow(d, g_popup);
    // The popup must be mapped on the server before the driver clicks, or the press would miss it.
    XSync(d, False);
    g_hookTrace.clear();
    testsupport::XDriver driver(std::getenv("DISPLAY"));
    driver.click(310, 310);
    Pump();
    EXPECT_EQ(g_hookTrace, "popup-press ");
    XDestroyWindow(d, g_popup);
    g_popup = 0;
}

TEST_F(Parts, DestroyHookRunsAfterNcDestroyWhileTheXWindowLives) {
    static bool added = (plat::add_destroy_hook(DestroyHook), true);
    (void)added;
    // The handler and the destroy hook write to the same string, so its text shows which of them
    // ran first.
    Behaviour traced{"frame", [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                         if (msg == WM_NCDESTROY)
                             g_hookTrace += "ncdestroy ";
                         return std::nullopt;
                     }};
    HWND frame = CreateWith(traced, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    g_hookWindow = frame;
    g_hookTrace.clear();
    DestroyWindow(frame);
    EXPECT_EQ(g_hookTrace, "ncdestroy destroy-hook(x alive) ");
    g_hookWindow = nullptr;
}

TEST_F(Parts, ExposedMenuStripAsksForNonClientPaintOnly) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 10, 10, 200, 150);
    plat::set_menu_bar_height(frame, 20);
    Pump();
    EXPECT_EQ(Count(frame, WM_NCPAINT), 1);
    int paints = Count(frame, WM_PAINT);
    // Clearing with exposures set to True makes the server send an Expose event. Rows 0 to 19 lie
    // wholly in the strip, so only WM_NCPAINT follows.
    XClearArea(plat::x11::display(), plat::x11::xwindow(frame), 0, 0, 200, 20, True);
    Pump();
    EXPECT_EQ(Count(frame, WM_NCPAINT), 2);
    EXPECT_EQ(Count(frame, WM_PAINT), paints);
    // Rows 10 to 39 cross the border at 20: the upper part asks for WM_NCPAINT and the rest for
    // WM_PAINT, so both counts rise by one.
    XClearArea(plat::x11::display(), plat::x11::xwindow(frame), 0, 10, 200, 30, True);
    Pump();
    EXPECT_EQ(Count(frame, WM_NCPAINT), 3);
    EXPECT_EQ(Count(frame, WM_PAINT), paints + 1);
}

// Some TrueColor visual of the screen other than the default, if there is one.
Visual* OtherVisual(int* depth) {
    Display* d = plat::x11::display();
    XVisualInfo want{};
    want.screen = DefaultScreen(d);
    want.c_class = TrueColor;
    int n = 0;
    XVisualInfo* all = XGetVisualInfo(d, VisualScreenMask | VisualClassMask, &want, &n);
    Visual* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (all[i].visual != DefaultVisual(d, DefaultScreen(d))) {
            // The depth is written only together with a found visual, so a caller must check for
            // null before using it.
            found = all[i].visual;
            *depth = all[i].depth;
        }
    // Frees just the list of descriptions. The Visual belongs to the display and stays valid after
    // this.
    if (all)
        XFree(all);
    return found;
}

TEST_F(Parts, RecreatedWindowKeepsItsHandlesChildrenAndProperties) {
    int depth = 0;
    Visual* visual = OtherVisual(&depth);
    if (!visual)
        GTEST_SKIP() << "the server offers a single TrueColor visual";
    // Created hidden on purpose: the visual can be replaced only before the window is first
    // mapped, as the end of this test confirms.
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW, nullptr, 30, 30, 200, 150);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, frame, 5, 5, 50, 50);
    SetWindowText(frame, "Recreated");
    HDC dc = GetDC(frame);
    ::Window before = plat::x11::xwindow(frame);
    Display* d = plat::x11::display();
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits. The values
    // are width, height and one pixel.
    long icon[] = {1, 1, 0x7FFF0000}; // as another part would set it
    XChangeProperty(d, before, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(icon), 3);
    ASSERT_TRUE(plat::x11::recreate_xwindow(frame, visual, depth));
    ::Window after = plat::x11::xwindow(frame);
    EXPECT_NE(before, after);
    EXPECT_EQ(plat::x11::hwnd_from_xwindow(after), frame);
    // The old X id must no longer lead to the frame, while the HWND and its DC stay the same for
    // their holders.
    EXPECT_EQ(plat::x11::hwnd_from_xwindow(before), nullptr);
    EXPECT_EQ(GetDC(frame), dc);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, after, &a));
    EXPECT_EQ(a.visual, visual);
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    // Asks the server itself for the child's parent, which shows that the child was moved to the
    // new X window.
    XQueryTree(d, plat::x11::xwindow(child), &root, &parent, &kids, &n);
    if (kids)
        XFree(kids);
    EXPECT_EQ(parent, after);
    testsupport::XDriver driver(std::getenv("DISPLAY"));
    ShowWindow(frame, SW_SHOW);
    Pump();
    EXPECT_EQ(driver.title(after), "Recreated");
    EXPECT_EQ(driver.wmClass(after).second, "CoreTests");
    EXPECT_EQ(driver.cardinals(after, "_NET_WM_ICON"), std::vector<long>(icon, icon + 3));
    EXPECT_EQ(driver.cardinals(after, "_NET_WM_PID"), std::vector<long>{getpid()});
    int paints = Count(frame, WM_PAINT);
    // A paint after this exposure shows that the new X window also receives events and still leads
    // to the frame.
    XClearArea(d, after, 0, 100, 10, 10, True);
    Pump();
    EXPECT_EQ(Count(frame, WM_PAINT), paints + 1);
    // Once mapped, the visual stays.
    SetLastError(0);
    EXPECT_FALSE(plat::x11::recreate_xwindow(frame, DefaultVisual(d, DefaultScreen(d)),
                                        DefaultDepth(d, DefaultScreen(d))));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_OPERATION);
}

TEST_F(Parts, FocusMovesWithSetFocusAndLeavesDisabledAndDestroyedWindows) {
    TraceOnly({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW);
    HWND a = Create("a", WS_CHILD | WS_VISIBLE, frame);
    HWND b = Create("b", WS_CHILD | WS_VISIBLE, frame);
    ShowWindow(frame, SW_SHOW);
    EXPECT_EQ(TakeTrace(), "frame:WM_ACTIVATE frame:WM_SETFOCUS");
    EXPECT_EQ(GetActiveWindow(), frame);
    // SetFocus returns the previous holder, here the frame, which took the focus when it was
    // shown.
    EXPECT_EQ(SetFocus(a), frame);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(TakeTrace(), "frame:WM_KILLFOCUS a:WM_SETFOCUS a:WM_KILLFOCUS b:WM_SETFOCUS");
    // Disabling the focused window takes the focus away and gives it to nobody, not even the
    // frame.
    EnableWindow(b, FALSE);
    EXPECT_EQ(TakeTrace(), "b:WM_KILLFOCUS");
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(b), nullptr); // a disabled window cannot take it
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(a);
    // Here the focused window is destroyed, and again no other window inherits the focus.
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
} // namespace coretest
