// SPDX-License-Identifier: MIT
// Creation, size, show, close and destruction: the order of the messages.
#include "window_fixture.h"

#include "xdriver.h"

#include <cstdlib>

namespace coretest {
namespace {

// Drives windows through the fixture and compares the messages they receive with an exact string
// of window:message pairs. A test usually picks the messages of interest with TraceOnly, performs
// one step and then reads the result with TakeTrace, which also empties the trace for the next
// step. State queries such as IsWindow and GetClientRect confirm that the windows agree with the
// messages. Some tests go through X itself, where requests must reach the server and events must
// be pumped before anything is checked.
class Lifecycle : public WindowTest {};

TEST_F(Lifecycle, CreationSendsItsMessagesInOrder) {
    TraceOnly({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(frame);
    EXPECT_EQ(TakeTrace(), "frame:WM_NCCREATE frame:WM_CREATE frame:WM_SIZE frame:WM_MOVE "
                           "frame:WM_SHOWWINDOW");
    HWND view = Create("view", WS_CHILD | WS_VISIBLE, frame, 0, 0, 120, 80);
    ASSERT_TRUE(view);
    // Only the view's messages appear, so creating a child sends the frame none of the traced
    // ones.
    EXPECT_EQ(TakeTrace(), "view:WM_NCCREATE view:WM_CREATE view:WM_SIZE view:WM_MOVE "
                           "view:WM_SHOWWINDOW");
    EXPECT_EQ(GetParent(view), frame);
    EXPECT_TRUE(IsChild(frame, view));
    EXPECT_TRUE(IsWindowVisible(view));
    RECT rc;
    ASSERT_TRUE(GetClientRect(view, &rc));
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 80);
    // The size message carries the client size.
    WPARAM lastSize = 0;
    for (const Seen& s : seen_)
        if (s.hwnd == view && s.message == WM_SIZE)
            lastSize = static_cast<WPARAM>(s.lParam);
    // MAKELPARAM puts the width in the low word and the height in the high one: 120 + 80 * 65536 =
    // 5243000.
    EXPECT_EQ(lastSize, static_cast<WPARAM>(MAKELPARAM(120, 80)));
}

TEST_F(Lifecycle, CreateReturningMinusOneFailsAndDestroys) {
    TraceOnly({WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    Behaviour refuse{"refuse", [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                         // A result of -1 from WM_CREATE cancels the creation. The window already
                         // exists by then, so it still gets WM_DESTROY and WM_NCDESTROY before the
                         // caller receives null.
                         if (msg == WM_CREATE)
                             return -1;
                         return std::nullopt;
                     }};
    HWND hwnd = CreateWith(refuse, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(TakeTrace(), "refuse:WM_CREATE refuse:WM_DESTROY refuse:WM_NCDESTROY");
    // The caller got no handle, so the dead window's handle is taken from the first recorded
    // message. front() needs a non-empty list, hence the ASSERT.
    ASSERT_FALSE(seen_.empty());
    EXPECT_FALSE(IsWindow(seen_.front().hwnd));
}

TEST_F(Lifecycle, DestroyGoesParentFirstAndFreesChildrenFirst) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = Create("a", WS_CHILD | WS_VISIBLE, frame);
    HWND a1 = Create("a1", WS_CHILD | WS_VISIBLE, a);
    HWND b = Create("b", WS_CHILD, frame);
    ASSERT_TRUE(frame && a && a1 && b);
    TraceOnly({WM_DESTROY, WM_NCDESTROY});
    EXPECT_TRUE(DestroyWindow(frame));
    // WM_DESTROY goes to a window before its children, WM_NCDESTROY only after they are finished.
    // The whole subtree of a, including a1, is gone before b gets its first message.
    EXPECT_EQ(TakeTrace(), "frame:WM_DESTROY a:WM_DESTROY a1:WM_DESTROY a1:WM_NCDESTROY "
                           "a:WM_NCDESTROY b:WM_DESTROY b:WM_NCDESTROY frame:WM_NCDESTROY");
    for (HWND h : {frame, a, a1, b})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(Lifecycle, ChildrenStillExistDuringTheParentsDestroy) {
    // Captured by reference because the frame must exist before its child can be created. The
    // handler reads the handle only at WM_DESTROY, when it has been filled in.
    HWND child = nullptr;
    bool childAlive = false;
    Behaviour parent{"parent", [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                         if (msg == WM_DESTROY)
                             childAlive = IsWindow(child);
                         return std::nullopt;
                     }};
    HWND frame = CreateWith(parent, WS_OVERLAPPEDWINDOW);
    child = Create("child", WS_CHILD, frame);
    DestroyWindow(frame);
    EXPECT_TRUE(childAlive);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Lifecycle, CloseBoxGivesCloseAndDefaultCloseDestroys) {
    TraceOnly({WM_CLOSE, WM_DESTROY, WM_NCDESTROY});
    Behaviour quitter{"frame", [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          // The 7 comes back as the wParam of WM_QUIT, which ties the end of the
                          // loop to this handler.
                          if (msg == WM_DESTROY)
                              PostQuitMessage(7);
                          return std::nullopt;
                      }};
    HWND frame = CreateWith(quitter, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    // What a window manager sends when the close box is clicked.
    Display* d = plat::x11::display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = plat::x11::xwindow(frame);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, so it comes back to this process. XSync makes sure the server has handled it before
    // the loop starts.
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XSync(d, False);
    MSG msg;
    int got;
    // GetMessage gives 0 for WM_QUIT and -1 for an error. Both end the loop, so the check on got
    // tells them apart.
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0)
        DispatchMessage(&msg);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(TakeTrace(), "frame:WM_CLOSE frame:WM_DESTROY frame:WM_NCDESTROY");
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Lifecycle, ShowHideAndMoveReportTheirChanges) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW);
    HWND view = Create("view", WS_CHILD | WS_VISIBLE, frame, 0, 0, 50, 50);
    EXPECT_FALSE(IsWindowVisible(view)); // its parent is hidden
    TraceOnly({WM_SHOWWINDOW, WM_SIZE, WM_MOVE});
    // ShowWindow returns whether the window was visible before: false first, then true. The second
    // call changes nothing and adds no WM_SHOWWINDOW to the trace.
    EXPECT_FALSE(ShowWindow(frame, SW_SHOW));
    EXPECT_TRUE(ShowWindow(frame, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_TRUE(MoveWindow(view, 5, 6, 70, 40, TRUE));
    // The view is already 70 by 40 and SWP_NOMOVE ignores the 0, 0 position, so this call succeeds
    // without a message.
    EXPECT_TRUE(SetWindowPos(view, nullptr, 0, 0, 70, 40, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_TRUE(ShowWindow(frame, SW_HIDE));
    EXPECT_EQ(TakeTrace(), "frame:WM_SHOWWINDOW view:WM_SIZE view:WM_MOVE frame:WM_SHOWWINDOW");
    EXPECT_FALSE(IsWindowVisible(view));
    RECT rc;
    GetClientRect(view, &rc);
    EXPECT_EQ(rc.right, 70);
    EXPECT_EQ(rc.bottom, 40);
}

TEST_F(Lifecycle, ResizeByTheWindowManagerGivesSizeAndPaint) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 10, 10, 200, 150);
    plat::set_menu_bar_height(frame, 20);
    Pump();
    TraceOnly({WM_SIZE, WM_PAINT});
    testsupport::XDriver driver(std::getenv("DISPLAY"));
    driver.resize(plat::x11::xwindow(frame), 320, 240);
    // The resize arrives as X events at no fixed moment, so the test pumps until the paint, the
    // last message expected, is in the trace.
    ASSERT_TRUE(PumpUntil([&] { return trace_.find("WM_PAINT") != std::string::npos; }));
    EXPECT_EQ(TakeTrace(), "frame:WM_SIZE frame:WM_PAINT");
    RECT rc;
    GetClientRect(frame, &rc);
    EXPECT_EQ(rc.right, 320);
    // The menu strip takes 20 pixels of the window's height: 240 - 20 = 220. The width stays at
    // 320.
    EXPECT_EQ(rc.bottom, 220);
}

TEST_F(Lifecycle, TheServersReportOfAnEarlierRequestDoesNotUndoALaterOne) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 10, 10, 200, 150);
    Pump();
    TraceOnly({WM_SIZE});
    ASSERT_TRUE(MoveWindow(frame, 10, 10, 260, 170, FALSE));
    ASSERT_TRUE(MoveWindow(frame, 10, 10, 300, 190, FALSE));
    // By now the window is 300 by 190, while the server's report of 260 by 170 is still unread.
    // Acting on that report would add a third WM_SIZE and shrink the window again.
    XSync(plat::x11::display(), False); // both sizes reported before either is read
    Pump();
    EXPECT_EQ(TakeTrace(), "frame:WM_SIZE frame:WM_SIZE"); // MoveWindow's own, nothing after
    RECT rc;
    GetClientRect(frame, &rc);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 190);
}

TEST_F(Lifecycle, DefaultPlacementGivesASensibleWindow) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW, nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT);
    RECT rc;
    ASSERT_TRUE(GetWindowRect(frame, &rc));
    EXPECT_GE(rc.left, 0);
    EXPECT_GE(rc.top, 0);
    EXPECT_GE(rc.right - rc.left, 200);
    EXPECT_GE(rc.bottom - rc.top, 150);
    // Right and bottom are edges, so position and size must fit together: a left of 1000 with a
    // width of 300 would fail at 1300.
    EXPECT_LE(rc.right, 1280);
    EXPECT_LE(rc.bottom, 1024);
}

TEST_F(Lifecycle, WindowLongsIncludeTheClassesExtraBytes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Leaves room for exactly one eight-byte value at DWLP_USER.
    wc.cbWndExtra = DWLP_USER + 8;
    wc.lpszClassName = "CoreTestExtra";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd = CreateWindowEx(0, "CoreTestExtra", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    // The call returns the previous value. Extra bytes start at zero, so the first call gives 0
    // and the second 1234.
    EXPECT_EQ(SetWindowLongPtr(hwnd, DWLP_USER, 1234), 0);
    EXPECT_EQ(SetWindowLongPtr(hwnd, DWLP_USER, 5678), 1234);
    EXPECT_EQ(GetWindowLongPtr(hwnd, DWLP_USER), 5678);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC),
              reinterpret_cast<std::intptr_t>(&DefWindowProc));
    // A return of 0 can also mean that the old value was 0, so the last error is cleared first to
    // make the failure visible.
    SetLastError(0);
    // Eight bytes from this offset would end one byte past the extra space. The index is refused
    // and the stored 5678 stays whole.
    EXPECT_EQ(SetWindowLongPtr(hwnd, DWLP_USER + 1, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtr(hwnd, DWLP_USER), 5678);
    // The window has to go first, since a class with a living window cannot be unregistered.
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("CoreTestExtra", nullptr));
}

} // namespace
} // namespace coretest
