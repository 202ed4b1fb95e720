// SPDX-License-Identifier: MIT
// X errors become failed calls with a code and never end the process; bad
// handles (null, stale, forged, of another kind) fail cleanly and change nothing.
#include "window_fixture.h"

#include "xdriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace coretest {
namespace {

class XErrors : public WindowTest {};

// Xlib only buffers a request, so its error arrives some time after the call has returned. The id
// stays in `win` after the destroy but names nothing on the server, which makes the map that
// follows a sure BadWindow. The trap starts after the destroy, so the map is the one request it
// covers, and finish() has to bring the error in before it can answer.
TEST_F(XErrors, TrapReportsTheErrorOfARequestOnADestroyedWindow) {
    Display* d = plat::x11::display();
    ::Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, win);
    plat::x11::XErrorTrap trap;
    XMapWindow(d, win);
    EXPECT_EQ(trap.finish(), BadWindow);
    EXPECT_EQ(plat::x11::last_error_from_x(BadWindow), ERROR_INVALID_WINDOW_HANDLE);
}

// A reply read after the failing request already brought its error: the
// trap needs no sync of its own then, and must still see the error.
TEST_F(XErrors, TrapSeesTheErrorThroughALaterReplyWithoutSyncing) {
    Display* d = plat::x11::display();
    ::Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, win);
    plat::x11::XErrorTrap trap;
    XMapWindow(d, win);
    XWindowAttributes a{};
    // A request with a reply is a round trip: by the time it returns, Xlib has read everything the
    // server sent for earlier requests, the map's error included.
    ASSERT_TRUE(XGetWindowAttributes(d, DefaultRootWindow(d), &a));
    // A sync inside finish() would send one more request and raise this number, so finding it
    // unchanged afterwards proves there was none.
    unsigned long processed = LastKnownRequestProcessed(d);
    EXPECT_EQ(trap.finish(), BadWindow);
    EXPECT_EQ(LastKnownRequestProcessed(d), processed) << "synced anyway";

    plat::x11::XErrorTrap later; // a request after the last reply: this one syncs
    XUnmapWindow(d, win);
    EXPECT_EQ(later.finish(), BadWindow);
    EXPECT_GT(LastKnownRequestProcessed(d), processed);
}

// Three failing or harmless stretches are told apart by request serial, not by when the error
// turns up: the map came before both traps, the unmap belongs to the inner one, and the outer one
// has nothing of its own.
TEST_F(XErrors, TrapsNestAndOnlyClaimTheirOwnRequests) {
    Display* d = plat::x11::display();
    ::Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, win);
    // The count runs on across the whole process, so the test compares with its value here and not
    // with zero.
    int unexpected = plat::x11::unexpected_x_errors();
    // Still in the buffer when the traps open, so its error is delivered while they are active. A
    // trap that claimed whatever arrived during its life would wrongly take it.
    XMapWindow(d, win); // before any trap: nobody's error but the record's
    {
        plat::x11::XErrorTrap outer;
        {
            plat::x11::XErrorTrap inner;
            XUnmapWindow(d, win);
            EXPECT_EQ(inner.finish(), BadWindow);
        }
        // Forces any late error in before outer is asked, so its 0 is not just an answer given too
        // early.
        XSync(d, False);
        EXPECT_EQ(outer.finish(), 0);
    }
    // One more, for the map alone; the unmap's error was claimed by inner and must not be counted
    // as well.
    EXPECT_EQ(plat::x11::unexpected_x_errors(), unexpected + 1);
}

// Xlib has one error handler for the whole process, called for all connections, and each
// connection numbers its requests separately. Comparing serials alone would therefore mix up two
// displays.
TEST_F(XErrors, ErrorsOfAnotherConnectionNeverLandInOurTraps) {
    Display* d = plat::x11::display();
    Display* other = XOpenDisplay(std::getenv("DISPLAY"));
    ASSERT_TRUE(other);
    ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, gone);
    // The other connection's serials run past ours: only the display tells the errors apart.
    while (NextRequest(other) <= NextRequest(d) + 10)
        XNoOp(other);
    // Taken after the loop: if our next serial were 200, the other connection's would now be 211,
    // inside the range a trap opened here would cover.
    int unexpected = plat::x11::unexpected_x_errors();
    {
        plat::x11::XErrorTrap trap;
        XMapWindow(other, gone);
        // Runs the error handler for the other connection while the trap is still open, which is
        // the case being tested.
        XSync(other, False);
        EXPECT_EQ(trap.finish(), 0);
    }
    EXPECT_EQ(plat::x11::unexpected_x_errors(), unexpected) << "not ours to count either";
    XCloseDisplay(other);
}

TEST_F(XErrors, AnErrorNoTrapClaimsIsToldInOneLineInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "told in debug builds only";
#endif
    Display* d = plat::x11::display();
    ::Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, win);
    // The line is written when the error is read, not when the request is made, so the capture has
    // to span both the map and the sync.
    testing::internal::CaptureStderr();
    XMapWindow(d, win);
    XSync(d, False);
    std::string err = testing::internal::GetCapturedStderr();
    char id[32];
    // The same hexadecimal form the message is expected to use for the failing window's id.
    std::snprintf(id, sizeof id, "0x%lx", win);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("BadWindow"), std::string::npos) << err;
    // 8 is the major opcode of MapWindow in the core protocol; the 0 after the dot is the minor
    // opcode, which core requests leave at zero.
    EXPECT_NE(err.find("request 8.0"), std::string::npos) << "X_MapWindow: " << err;
    EXPECT_NE(err.find(id), std::string::npos) << err;
}

TEST_F(XErrors, WindowDestroyedBehindOurBackClosesAsByItsCloseBox) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    // Another client takes the X window away (as XKillClient or a broken
    // window manager might); the program must live on, the window closed
    // (DefWindowProc destroys it on WM_CLOSE), and calls on it fail with a code.
    testsupport::XDriver other(std::getenv("DISPLAY"));
    ASSERT_TRUE(other.ok());
    XDestroyWindow(other.display(), plat::x11::xwindow(frame));
    // Sends the destroy to the server and waits until it is done, so the loop below waits only for
    // our side to notice.
    XSync(other.display(), False);
    // Pumping is part of the condition: the close runs through the window's messages, so without
    // it the handle would stay valid until the wait gave up.
    EXPECT_TRUE(testsupport::XDriver::waitUntil([&] {
        Pump();
        return !IsWindow(frame);
    }));
    POINT p{0, 0};
    SetLastError(0);
    EXPECT_FALSE(ClientToScreen(frame, &p));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(MoveWindow(frame, 1, 2, 30, 40, TRUE));
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

class BadHandles : public WindowTest {};

// Every call that takes a window, with the result it gives for a bad one.
struct Call {
    const char* name;
    // Turns the differing conventions of the calls (FALSE, 0, null, -1) into one answer, so a
    // single loop can check them all.
    std::function<bool(HWND)> fails; // true: the call reported failure
    bool nullMeansNone = false;      // null is a valid argument (no window)
};

std::vector<Call> WindowCalls() {
    // Static, so that the BeginPaint and EndPaint entries can use it without a capture and it
    // outlives the return of this table.
    static PAINTSTRUCT ps;
    return {
        {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
        {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
        {"UpdateWindow", [](HWND h) { return !UpdateWindow(h); }},
        {"GetClientRect",
         [](HWND h) {
             RECT r;
             return !GetClientRect(h, &r);
         }},
        {"GetWindowRect",
         [](HWND h) {
             RECT r;
             return !GetWindowRect(h, &r);
         }},
        {"MoveWindow", [](HWND h) { return !MoveWindow(h, 0, 0, 5, 5, TRUE); }},
        {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 5, 5, 0); }},
        {"SetWindowText", [](HWND h) { return !SetWindowText(h, "x"); }},
        {"GetWindowText",
         [](HWND h) {
             char b[8] = "keep";
             return !GetWindowText(h, b, 8);
         }},
        {"GetWindowLongPtr", [](HWND h) { return !GetWindowLongPtr(h, GWL_STYLE); }},
        {"SetWindowLongPtr", [](HWND h) { return !SetWindowLongPtr(h, GWLP_USERDATA, 1); }},
        {"InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); }},
        {"ValidateRect", [](HWND h) { return !ValidateRect(h, nullptr); }},
        {"GetUpdateRect",
         [](HWND h) {
             RECT r;
             return !GetUpdateRect(h, &r, FALSE);
         }},
        {"BeginPaint", [](HWND h) { return !BeginPaint(h, &ps); }},
        {"EndPaint", [](HWND h) { return !EndPaint(h, &ps); }},
        {"GetDC", [](HWND h) { return !GetDC(h); }},
        {"SendMessage", [](HWND h) { return !SendMessage(h, WM_GETTEXTLENGTH, 0, 0); }},
        {"PostMessage", [](HWND h) { return !PostMessage(h, WM_USER, 0, 0); }, true},
        {"SetCapture", [](HWND h) { return !SetCapture(h) && !GetCapture(); }},
        {"EnableWindow", [](HWND h) { return !EnableWindow(h, FALSE); }},
        {"ClientToScreen",
         [](HWND h) {
             POINT p{};
             return !ClientToScreen(h, &p);
         }},
        {"GetParent", [](HWND h) { return !GetParent(h); }},
        {"DefWindowProc", [](HWND h) { return !DefWindowProc(h, WM_GETTEXTLENGTH, 0, 0); }},
        {"GetMessage",
         [](HWND h) {
             MSG m;
             // GetMessage has three outcomes: 0 stands for WM_QUIT and -1 for an error, so a plain
             // test for zero would miss the failure.
             return GetMessage(&m, h, 0, 0) == -1;
         },
         true},
        {"PeekMessage",
         [](HWND h) {
             MSG m;
             return !PeekMessage(&m, h, 0, 0, PM_REMOVE);
         },
         true},
        {"CreateWindowEx (parent)",
         [](HWND h) {
             return !CreateWindowEx(0, "CoreTestWindow", "", WS_CHILD, 0, 0, 5, 5, h, nullptr,
                                    nullptr, nullptr);
         },
         true},
    };
}

TEST_F(BadHandles, NullStaleAndForgedWindowsFailWithTheWindowCode) {
    HWND live = Create("live", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND stale = Create("stale", WS_OVERLAPPEDWINDOW);
    DestroyWindow(stale);
    // The stale handle's slot is taken again: the new window must stay out of reach.
    HWND reuse = Create("reuse", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(live && reuse);
    // A marker: the SetWindowText entry writes "x", so a stale handle that reached the new window
    // in its slot would show up in this text.
    SetWindowText(reuse, "untouched");
    Pump();
    // Covers no window, a destroyed one, a small number, a handle of another kind, a live handle
    // off by one, and all bits set.
    HWND forged[] = {nullptr,
                     stale,
                     reinterpret_cast<HWND>(std::uintptr_t{0x1234}),
                     reinterpret_cast<HWND>(GetDC(live)), // a handle of another kind
                     reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(live) + 1),
                     reinterpret_cast<HWND>(~std::uintptr_t{0})};
    for (HWND bad : forged) {
        for (const Call& call : WindowCalls()) {
            // For these calls null is a legal argument or, for the child window, fails with a
            // different code, so the check below would not fit.
            if (!bad && call.nullMeansNone)
                continue;
            // The result alone proves little. EnableWindow, for one, returns FALSE for a window
            // that was enabled, which counts as failure here even if the call worked. The code,
            // reset before each call, is what shows the handle was refused.
            SetLastError(0);
            EXPECT_TRUE(call.fails(bad)) << call.name << " with " << bad;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << call.name << " with " << bad;
        }
    }
    char text[32];
    GetWindowText(reuse, text, sizeof text);
    EXPECT_STREQ(text, "untouched");
    EXPECT_TRUE(IsWindowVisible(live));
    EXPECT_TRUE(IsWindowEnabled(live));
    EXPECT_EQ(GetCapture(), nullptr);
    MSG msg;
    // Empties the queue to show that PostMessage queued nothing for a bad handle.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        EXPECT_NE(msg.message, static_cast<UINT>(WM_USER));
}

TEST_F(BadHandles, BadDeviceContextsAndBrushesFail) {
    HWND live = Create("live", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT r{0, 0, 5, 5};
    HDC forged[] = {nullptr, reinterpret_cast<HDC>(live),
                    reinterpret_cast<HDC>(std::uintptr_t{77})};
    for (HDC bad : forged) {
        SetLastError(0);
        EXPECT_EQ(WindowFromDC(bad), nullptr);
        // Read directly after WindowFromDC, before the two calls below can set a code of their
        // own.
        EXPECT_EQ(GetLastError(), ERROR_DC_NOT_FOUND);
        EXPECT_EQ(FillRect(bad, &r, GetSysColorBrush(COLOR_WINDOW)), 0);
        EXPECT_EQ(ReleaseDC(live, bad), 0);
    }
    SetLastError(0);
    // The device context is good here, so the code must come from the brush; the next call has a
    // good brush and a missing rectangle.
    EXPECT_EQ(FillRect(GetDC(live), &r, reinterpret_cast<HBRUSH>(std::uintptr_t{0x999999})), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FillRect(GetDC(live), nullptr, GetSysColorBrush(COLOR_WINDOW)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(BadHandles, ClassesAndArgumentsAreChecked) {
    // Cleared only once: each code expected below differs from the one checked before it, so a
    // leftover code cannot pass for a new one.
    SetLastError(0);
    EXPECT_EQ(
        CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(CreateWindowEx(0, "CoreTestWindow", "", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CoreTestWindow";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(RegisterClass(nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Keeps the class in use, which is why unregistering it has to be refused.
    HWND live = Create("live", WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(UnregisterClass("CoreTestWindow", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(GetWindowLongPtr(live, 1000), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_FALSE(GetClientRect(live, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DispatchMessage(nullptr), 0);
    EXPECT_STREQ(GetErrorText(ERROR_INVALID_WINDOW_HANDLE), "Invalid window handle.");
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at a value other than ERROR_SUCCESS, so the check fails if the thread never stored
    // its result.
    DWORD other = 1;
    std::thread t([&] {
        other = GetLastError();
        // Must stay in that thread: the code set before it started is expected unchanged after the
        // join.
        SetLastError(ERROR_INVALID_DATA);
    });
    t.join();
    EXPECT_EQ(other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

} // namespace
} // namespace coretest
