// SPDX-License-Identifier: MIT
// What a top-level window tells the window manager, the ping it answers,
// and the child windows the server never clears.
#include "window_fixture.h"

#include "xdriver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <unistd.h>

namespace coretest {
namespace {

// Checks what other X clients can see of the layer's windows. The tests create windows through the
// fixture, let the pump carry the changes to the server, then look from outside through driver_,
// which opens the same DISPLAY by name. Reading through the driver rather than the layer shows
// what really arrived at the server. The pump or an XSync must therefore come between a change and
// the check that reads it.
class Properties : public WindowTest {
protected:
    testsupport::XDriver driver_{std::getenv("DISPLAY")};
};

TEST_F(Properties, TopLevelWindowNamesItsProgramProcessAndHost) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(SetWindowText(frame, "Untitled - Grüße ☃"));
    Pump();
    ::Window x = plat::x11::xwindow(frame);
    EXPECT_EQ(driver_.title(x), "Untitled - Grüße ☃");
    EXPECT_EQ(driver_.wmClass(x),
              std::make_pair(std::string("core_tests"), std::string("CoreTests")));
    EXPECT_EQ(driver_.cardinals(x, "_NET_WM_PID"), std::vector<long>{getpid()});
    Display* d = driver_.display();
    // WM_NAME holds the same text in the legacy encoding.
    XTextProperty prop{};
    ASSERT_TRUE(XGetWMName(d, x, &prop));
    char** list = nullptr;
    int count = 0;
    // A positive return counts characters that could not be converted, so comparing with Success
    // also proves that the snowman survived the legacy encoding.
    ASSERT_EQ(Xutf8TextPropertyToTextList(d, &prop, &list, &count), Success);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0], "Untitled - Grüße ☃");
    XFreeStringList(list);
    XFree(prop.value);
    char host[256] = {};
    // One byte less than the buffer keeps the final zero in place even if the name is cut.
    gethostname(host, sizeof host - 1);
    ASSERT_TRUE(XGetWMClientMachine(d, x, &prop));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(prop.value), prop.nitems), host);
    XFree(prop.value);
    Atom* protocols = nullptr;
    ASSERT_TRUE(XGetWMProtocols(d, x, &protocols, &count));
    // Copied into a set because the order of the atoms does not matter and the array is freed
    // next.
    std::set<Atom> got(protocols, protocols + count);
    XFree(protocols);
    EXPECT_TRUE(got.count(XInternAtom(d, "WM_DELETE_WINDOW", False)));
    EXPECT_TRUE(got.count(XInternAtom(d, "_NET_WM_PING", False)));
    char text[64];
    // Bytes, not characters: 11 for "Untitled - ", then G, r, e and a space, two each for ü and ß,
    // three for the snowman, 22 in all.
    EXPECT_EQ(GetWindowText(frame, text, sizeof text), 22);
    // Room for 14 bytes and the zero; byte 14 would be the first half of ü, so the text stops
    // after 13.
    EXPECT_STREQ(text, "Untitled - Grüße ☃");
    // A short buffer never splits a character.
    EXPECT_EQ(GetWindowText(frame, text, 15), 13);
    EXPECT_STREQ(text, "Untitled - Gr");
}

TEST_F(Properties, BrokenUtf8IsReplacedNotPassedOn) {
    // One U+FFFD for each broken piece; overlong forms and surrogates are broken too.
    const std::pair<const char*, const char*> names[] = {
        {"a\xFF"
         "b\xC3",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"x\xED\xA0\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // In the last name ED may be followed only by 80 to 9F, so A0 does not continue it and each of
    // the three bytes is replaced by itself.
    for (auto [given, shown] : names) {
        SetWindowText(frame, given);
        Pump();
        EXPECT_EQ(driver_.title(plat::x11::xwindow(frame)), shown);
    }
}

TEST_F(Properties, PingIsAnsweredToTheRootWindow) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    Display* d = driver_.display();
    ::Window root = DefaultRootWindow(d);
    // Selected before the ping is sent, or the answer could pass before the driver listens for it.
    XSelectInput(d, root, SubstructureNotifyMask);
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = plat::x11::xwindow(frame);
    ping.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
    ping.xclient.data.l[1] = 4242;
    ping.xclient.data.l[2] = static_cast<long>(plat::x11::xwindow(frame));
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the layer.
    XSendEvent(d, ping.xclient.window, False, NoEventMask, &ping);
    XSync(d, False);
    bool answered = PumpUntil([&] {
        XEvent e;
        // Does not block, so the pump keeps running and the layer gets its turn to answer; client
        // messages that do not match are taken off the queue and dropped.
        while (XCheckTypedWindowEvent(d, root, ClientMessage, &e))
            if (e.xclient.data.l[1] == 4242 &&
                e.xclient.data.l[2] == static_cast<long>(plat::x11::xwindow(frame)))
                return true;
        return false;
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(IsWindow(frame));
}

TEST_F(Properties, ChildWindowsHaveNoBackgroundTheServerCouldClearTo) {
    HWND frame = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 50, 50, 200, 200);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, frame, 0, 0, 100, 100);
    Pump();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 100, 100};
    FillRect(GetDC(child), &all, red);
    FillRect(GetDC(frame), &all, red);
    DeleteObject(red);
    // Clearing does nothing to a window without a background; the frame
    // goes back to its class colour.
    XClearArea(plat::x11::display(), plat::x11::xwindow(child), 0, 0, 0, 0, False);
    XClearArea(plat::x11::display(), plat::x11::xwindow(frame), 0, 0, 0, 0, False);
    // Drawing and clearing went out on the layer's display while the pixels are read through the
    // driver, so the server must have carried them out first.
    XSync(plat::x11::display(), False);
    POINT c{10, 10}, f{150, 150};
    ClientToScreen(child, &c);
    ClientToScreen(frame, &f);
    EXPECT_EQ(driver_.pixel(c.x, c.y), 0xFF0000u);
    EXPECT_EQ(driver_.pixel(f.x, f.y), 0xFFFFFFu); // COLOR_WINDOW, the test class's background
}

} // namespace
} // namespace coretest
