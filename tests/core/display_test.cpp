// SPDX-License-Identifier: MIT
// Closing the display: the X error handlers found at open are given back,
// and nothing queued or held for the old connection reaches a new one.
#include "window_fixture.h"

#include "xdriver.h"

#include <cstdlib>

namespace coretest {
namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}
int IgnoreIOError(Display*) {
    return 0;
}

TEST(CloseDisplay, GivesBackTheErrorHandlersFoundAtOpen) {
    PlatformCloseDisplay();
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(IgnoreIOError);
    ASSERT_TRUE(PlatformOpenDisplay("CoreTests"));
    XErrorHandler installed = XSetErrorHandler(nullptr);
    XSetErrorHandler(installed);
    EXPECT_NE(installed, IgnoreError) << "the layer traps errors while the display is open";

    PlatformCloseDisplay();
    EXPECT_EQ(XSetErrorHandler(nullptr), IgnoreError);
    EXPECT_EQ(XSetIOErrorHandler(nullptr), IgnoreIOError);
    ASSERT_TRUE(PlatformOpenDisplay("CoreTests"));
}

class Reopen : public WindowTest {};

TEST_F(Reopen, NothingQueuedOrHeldReachesTheNextDisplay) {
    testsupport::XDriver driver(std::getenv("DISPLAY"));
    ASSERT_TRUE(driver.ok());
    HWND first = Create("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 200, 150);
    ::Window firstX = plat::x11::xwindow(first);
    ASSERT_TRUE(PumpUntil([&] { return driver.isMapped(firstX); }));
    // Clicks and a key: the first becomes a queued message, the rest wait
    // behind it as held input; a thread message and a quit wait too.
    testsupport::XRect r = driver.geometry(firstX);
    driver.click(r.x + 50, r.y + 50);
    driver.click(r.x + 60, r.y + 60);
    driver.tap("a");
    PostMessage(nullptr, WM_USER + 7, 0, 0);
    PostQuitMessage(3);
    XSync(plat::x11::display(), False);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));

    PlatformCloseDisplay();
    ASSERT_TRUE(PlatformOpenDisplay("CoreTests"));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        << "message " << msg.message << " came through";

    // A window of the new connection, likely with the old one's X id.
    HWND second = Create("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 200, 150);
    ASSERT_TRUE(PumpUntil([&] { return driver.isMapped(plat::x11::xwindow(second)); }));
    Pump();
    for (UINT m : {UINT{WM_LBUTTONDOWN}, UINT{WM_LBUTTONUP}, UINT{WM_MOUSEMOVE}, UINT{WM_KEYDOWN},
                   UINT{WM_KEYUP}, UINT{WM_CHAR}})
        EXPECT_EQ(Count(second, m), 0) << MessageName(m);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

} // namespace
} // namespace coretest
