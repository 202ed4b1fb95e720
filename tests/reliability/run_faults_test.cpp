// SPDX-License-Identifier: MIT
// Faults a running program meets: its X server dies, no font can be found,
// a foreign client sends it stray messages and changes its windows'
// properties, a second instance runs beside it. Each row runs the real
// executable and checks its status, its stderr and what it shows.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"
#include "xvfb.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <sstream>
#include <thread>

using namespace reliability;
using programs::Program;
using testsupport::XDriver;

namespace {

class RunFaults : public EachProgram {};

// What the program is doing when its server dies.
enum class Doing { Idle, AboutBox, Dragging };

} // namespace

TEST_P(RunFaults, ServerKilledEndsWithOneLineAndStatusOne) {
    std::vector<Doing> states{Doing::Idle, Doing::AboutBox};
    if (prog().cube)
        states.push_back(Doing::Dragging);
    for (Doing doing : states) {
        SCOPED_TRACE(static_cast<int>(doing));
        testsupport::Xvfb server;
        ASSERT_TRUE(server.ok());
        testsupport::Child child({prog().exe}, {{"DISPLAY", server.display()}});
        {
            // The test's own connection ends before the server does.
            XDriver x(server.display());
            auto frame = x.waitForTitle(caption());
            ASSERT_TRUE(frame.has_value());
            if (doing == Doing::AboutBox) {
                x.tap("h", {"Alt_L"});
                x.tap("a");
                ASSERT_TRUE(x.waitForTitle(aboutCaption()).has_value());
            } else if (doing == Doing::Dragging) {
                testsupport::XRect f = x.geometry(*frame);
                x.moveTo(f.x + f.width / 2, f.y + f.height / 2);
                x.button(1, true);
                for (int i = 0; i < 200; ++i)
                    x.moveTo(f.x + f.width / 2 + (i % 40) * 2, f.y + f.height / 2 + (i % 20) * 2);
            }
        }
        server.kill();
        // Ending by itself, not hanging on the lost connection, is the
        // point; a tighter wall-clock bound failed on a busy machine (the
        // sanitizer build's leak check at exit alone took over 2 s there).
        auto r = child.wait(std::chrono::seconds(10));
        EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
        EXPECT_FALSE(r.coreDumped);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("\"" + server.display() + "\""), std::string::npos) << r.err;
    }
}

// With no font at all, text has nothing to draw with, yet menus, the About
// box and File > Exit work as ever.
TEST_P(RunFaults, NoFontsLeaveMenusAndDialogsWorking) {
    ScratchDir dir("nofonts");
    writeFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    Program p(prog().exe,
              {{"FONTCONFIG_FILE", dir / "fonts.conf"}, {"FONTCONFIG_PATH", std::nullopt}});
    ASSERT_TRUE(p.waitForFrame(caption()));
    EXPECT_TRUE(painted(p));
    if (prog().cube) {
        EXPECT_TRUE(showsFacing(p, kBlue)) << std::hex << centre(p);
    }
    p.x().tap("h", {"Alt_L"});
    EXPECT_TRUE(p.x().waitFor([&] { return p.popup().has_value(); })) << "the Help menu";
    p.x().tap("Escape");
    EXPECT_TRUE(p.x().waitFor([&] { return !p.popup().has_value(); }));
    EXPECT_TRUE(aboutBoxWorks(p, aboutCaption()));
    p.x().tap("f", {"Alt_L"});
    p.x().tap("x");
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");
}

// Client messages and property changes from another client that mean nothing
// to the program change nothing: same picture, same windows, a clean end.
TEST_P(RunFaults, StrayClientMessagesAndPropertyChangesAreIgnored) {
    Program p(prog().exe);
    ASSERT_TRUE(p.waitForFrame(caption()));
    ASSERT_TRUE(painted(p));
    auto before = p.x().grab(p.view());
    auto children = p.x().children(p.frame());
    ASSERT_EQ(children.size(), 1u) << "the view alone";
    ::Window view = children[0];

    XDriver stranger(DisplayString(p.x().display()));
    Display* d = stranger.display();
    auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
    auto send = [&](::Window to, Atom type, int format, long first) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = to;
        e.xclient.message_type = type;
        e.xclient.format = format;
        e.xclient.data.l[0] = first;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, to, False, NoEventMask, &e);
    };
    for (int round = 0; round < 50; ++round) {
        for (::Window w : {p.frame(), view}) {
            send(w, atom("VANTRIC_STRAY"), 32, round);
            send(w, atom("VANTRIC_STRAY"), 8, round);
            send(w, atom("WM_PROTOCOLS"), 32, static_cast<long>(atom("VANTRIC_UNKNOWN")));
            send(w, atom("WM_PROTOCOLS"), 16, static_cast<long>(atom("WM_DELETE_WINDOW")));
            send(w, atom("WM_PROTOCOLS"), 32, 0);
            send(w, atom("WM_PROTOCOLS"), 32, static_cast<long>(atom("_NET_WM_PING")));
            send(w, atom("_NET_WM_STATE"), 32, 1);
        }
        // The close box protocol means nothing on a window that is not top-level.
        send(view, atom("WM_PROTOCOLS"), 32, static_cast<long>(atom("WM_DELETE_WINDOW")));
        for (::Window w : {p.frame(), view}) {
            long value = round;
            XChangeProperty(d, w, atom("VANTRIC_STRAY"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&value), 1);
            XChangeProperty(d, w, atom("WM_STATE"), XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>("junk"), 4);
            XDeleteProperty(d, w, atom("VANTRIC_STRAY"));
        }
        XDeleteProperty(d, p.frame(), atom("_NET_WM_ICON"));
        XSync(d, False);
    }
    p.settle();
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.x().children(p.frame()), std::vector<::Window>{view}) << "the view is still there";
    EXPECT_EQ(p.x().grab(p.view()), before) << "the picture is unchanged";
    EXPECT_TRUE(aboutBoxWorks(p, aboutCaption()));
    p.x().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");
}

namespace {
// stderr less the lines a debug build writes for X errors no trap claimed.
std::string WithoutUntrappedXErrors(const std::string& err) {
    std::string kept;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find(": X error outside a trap: ") == std::string::npos)
            kept += line + "\n";
    return kept;
}
} // namespace

// Another client destroys one of the program's windows: a dialog so
// destroyed is cancelled and leaves the main window working; the main window
// so destroyed ends the program as its close box would, dialog or not.
TEST_P(RunFaults, WindowsDestroyedByAnotherClientCloseAsByTheirCloseBox) {
    struct Case {
        const char* what;
        bool aboutOpen;
        bool destroyFrame;
    };
    const Case cases[] = {
        {"the About box", true, false},
        {"the main window", false, true},
        {"the main window under the About box", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p(prog().exe);
        ASSERT_TRUE(p.waitForFrame(caption()));
        std::optional<::Window> box;
        if (c.aboutOpen) {
            p.x().tap("h", {"Alt_L"});
            p.x().tap("a");
            box = p.waitForDialog(aboutCaption());
            ASSERT_TRUE(box.has_value());
        }
        XDriver stranger(DisplayString(p.x().display()));
        XDestroyWindow(stranger.display(), c.destroyFrame ? p.frame() : *box);
        XSync(stranger.display(), False);
        if (!c.destroyFrame) {
            EXPECT_TRUE(aboutBoxWorks(p, aboutCaption())) << "the main window works again";
            p.x().close(p.frame());
        }
        auto r = p.finish(std::chrono::seconds(10));
        EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
        // Requests already on their way to the window fail; debug builds tell
        // those errors, and nothing else may be said.
        EXPECT_EQ(WithoutUntrappedXErrors(r.err), "");
    }
}

// Menu keys go by the letters on the keys in the active layout, and with a
// layout that has no Latin letters (Russian) by the Latin layout beside it.
TEST_P(RunFaults, MenuMnemonicsWorkInEveryKeyboardLayout) {
    struct Case {
        const char* what;
        const char* layouts;
        int activeGroup;
    };
    const Case cases[] = {
        {"ru,us with us active", "ru,us", 1},
        {"ru,us with ru active", "ru,us", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Xvfb server;
        ASSERT_TRUE(server.ok());
        auto set = testsupport::RunChild(
            {"setxkbmap", "-display", server.display(), "-layout", c.layouts});
        ASSERT_TRUE(set.exited && set.status == 0) << set.err;
        Program p(prog().exe, {{"DISPLAY", server.display()}});
        XkbLockGroup(p.x().display(), XkbUseCoreKbd, static_cast<unsigned>(c.activeGroup));
        XSync(p.x().display(), False);
        ASSERT_TRUE(p.waitForFrame(caption()));
        EXPECT_TRUE(aboutBoxWorks(p, aboutCaption())) << "Alt+H, A, Escape";
        p.x().close(p.frame());
        auto r = p.finish();
        EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(r.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RunFaults, testing::ValuesIn(kPrograms), programName);

// Two cube programs and a triangle program started together run apart:
// turning one cube leaves the other, and ending one leaves the others running.
TEST(SecondInstance, InstancesStartedTogetherRunIndependently) {
    Program first(VANTRIC4_EXE), second(VANTRIC4_EXE), triangle(VANTRIC2_EXE);
    ASSERT_TRUE(first.waitForFrame("Untitled - Vantric4"));
    ASSERT_TRUE(second.waitForFrame("Untitled - Vantric4"));
    ASSERT_TRUE(triangle.waitForFrame("Untitled - Vantric2"));
    ASSERT_NE(first.frame(), second.frame());
    // Side by side, so that each one's pixels are its own.
    XMoveWindow(first.x().display(), first.frame(), 0, 0);
    XMoveWindow(first.x().display(), second.frame(), 500, 0);
    XMoveWindow(first.x().display(), triangle.frame(), 0, 500);
    XSync(first.x().display(), False);
    ASSERT_TRUE(first.setViewSize(400, 400));
    ASSERT_TRUE(second.setViewSize(400, 400));

    // A left drag down by 180 pixels turns the first cube's green face to the viewer.
    testsupport::XRect v = first.view();
    first.x().drag(1, v.x + 200, v.y + 100, 0, 180);
    EXPECT_TRUE(showsFacing(first, kGreen)) << std::hex << centre(first);
    EXPECT_TRUE(showsFacing(second, kBlue)) << std::hex << centre(second);

    first.x().close(first.frame());
    auto r1 = first.finish();
    EXPECT_TRUE(r1.exited && r1.status == 0) << r1.err;
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(triangle.running());
    // The focus went with the first window; there is no window manager to
    // hand it on, so the test does what one would.
    XSetInputFocus(second.x().display(), second.frame(), RevertToParent, CurrentTime);
    XSync(second.x().display(), False);
    EXPECT_TRUE(aboutBoxWorks(second, "About Vantric4"));
    EXPECT_TRUE(showsFacing(second, kBlue)) << std::hex << centre(second);
    for (Program* p : {&second, &triangle}) {
        p->x().close(p->frame());
        auto r = p->finish();
        EXPECT_TRUE(r.exited && r.status == 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(r1.err, "");
}

// On a screen narrower than the About box, the box still shows its OK button
// (the control furthest right in its template).
TEST(SmallScreen, AboutBoxKeepsItsOkButtonOnScreen) {
    testsupport::Xvfb server({"-screen", "0", "320x240x24"});
    ASSERT_TRUE(server.ok());
    Program p(VANTRIC2_EXE, {{"DISPLAY", server.display()}});
    ASSERT_TRUE(p.waitForFrame("Untitled - Vantric2"));
    EXPECT_TRUE(p.x().waitFor([&] { return hasFocus(p.x(), p.frame()); }));
    p.x().tap("h", {"Alt_L"});
    p.x().tap("a");
    auto box = p.waitForDialog("About Vantric2");
    ASSERT_TRUE(box.has_value());
    testsupport::XRect whole = p.x().geometry(*box), ok;
    ASSERT_GT(whole.width, 320) << "the box is wider than the screen";
    for (::Window c : p.x().children(*box)) {
        testsupport::XRect g = p.x().geometry(c);
        if (g.x + g.width > ok.x + ok.width)
            ok = g;
    }
    EXPECT_GE(ok.x, 0);
    EXPECT_LE(ok.x + ok.width, 320);
    EXPECT_GE(ok.y, 0);
    EXPECT_LE(ok.y + ok.height, 240);
    p.x().tap("Return");
    EXPECT_TRUE(p.x().waitGone(*box));
    p.x().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status;
}
