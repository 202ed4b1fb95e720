// SPDX-License-Identifier: MIT
// The program under window managers, from one table with the run without
// one: the menu opens under its title, the About box's frame sits centred on
// the main window's frame, it is modal (a click on the main window neither
// opens a menu nor takes the keys from it), it offers no minimize, maximize
// or resize, it goes with its main window when that is iconified, the focus
// comes back to the main window after it, and the close box ends the program
// with status 0. A reparenting manager (openbox) and a compositing one
// (metacity) are the rows that matter; the triangle program stands for both,
// the parts under test being shared.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"
#include "xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>

using namespace reliability;
using programs::Program;
using testsupport::XDriver;
using testsupport::XRect;

namespace {

struct Manager {
    const char* name;
    std::vector<std::string> argv; // empty: no window manager
};

const Manager kManagers[] = {
    {"none", {}},
    {"openbox", {"openbox", "--sm-disable"}},
    {"metacity", {"metacity", "--sm-disable"}},
};

class WindowManagers : public testing::TestWithParam<Manager> {};

// A window's frame: the window and the frame the manager put around it.
XRect frameOf(XDriver& x, ::Window win) {
    XRect r = x.geometry(win);
    auto e = x.cardinals(win, "_NET_FRAME_EXTENTS");
    if (e.size() == 4)
        r = {r.x - static_cast<int>(e[0]), r.y - static_cast<int>(e[2]),
             r.width + static_cast<int>(e[0] + e[1]), r.height + static_cast<int>(e[2] + e[3])};
    return r;
}

// The manager is ready once it names its check window on the root window.
bool managerReady(XDriver& x) {
    return x.waitFor([&] {
        auto check = x.windowProperty(x.root(), "_NET_SUPPORTING_WM_CHECK");
        return check && x.windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check;
    });
}

// Destroyed, not only unmapped: the program has ended the dialog and enabled
// its main window again (a manager may hand that window the focus sooner).
bool waitDestroyed(XDriver& x, ::Window box) {
    return x.waitFor([&] {
        XWindowAttributes a;
        return !XGetWindowAttributes(x.display(), box, &a);
    });
}

} // namespace

TEST_P(WindowManagers, MenuAboutBoxAndCloseBox) {
    const Manager& m = GetParam();
    testsupport::Xvfb server;
    ASSERT_TRUE(server.ok());
    std::optional<testsupport::Child> wm;
    if (!m.argv.empty()) {
        wm.emplace(m.argv, std::map<std::string, std::optional<std::string>>{
                               {"DISPLAY", server.display()}});
        XDriver watcher(server.display());
        ASSERT_TRUE(managerReady(watcher)) << m.name << " did not start";
    }
    const std::string caption = "Untitled - Vantric2", about = "About Vantric2";
    Program p(VANTRIC2_EXE, {{"DISPLAY", server.display()}});
    ASSERT_TRUE(p.waitForFrame(caption));
    XDriver& x = p.x();
    ASSERT_TRUE(x.waitFor([&] { return hasFocus(x, p.frame()); }));

    // The Help menu opens under its title.
    // A compositing manager shows the window a moment after it is mapped.
    std::vector<std::pair<int, int>> titles;
    ASSERT_TRUE(x.waitFor([&] { return (titles = p.menuTitles()).size() == 2; }));
    XRect bar = p.menuBar();
    x.click((titles[1].first + titles[1].second) / 2, bar.y + bar.height / 2);
    ASSERT_TRUE(x.waitFor([&] { return p.popup().has_value(); })) << "the Help menu";
    XRect menu = *p.popup();
    EXPECT_NEAR(menu.x, titles[1].first, 8);
    EXPECT_NEAR(menu.y, bar.y + bar.height, 4);
    x.tap("Escape");
    ASSERT_TRUE(x.waitFor([&] { return !p.popup().has_value(); }));

    // The About box: centred frame on frame, within 2 pixels.
    x.tap("h", {"Alt_L"});
    x.tap("a");
    auto box = p.waitForDialog(about);
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(x.waitFor([&] { return hasFocus(x, *box); })) << "the box has the keys";
    XRect owner = frameOf(x, p.frame()), dialog;
    // A manager may move the box after mapping it: wait for where it belongs.
    x.waitFor([&] {
        dialog = frameOf(x, *box);
        return std::abs((dialog.x + dialog.width / 2.0) - (owner.x + owner.width / 2.0)) <= 2.0 &&
               std::abs((dialog.y + dialog.height / 2.0) - (owner.y + owner.height / 2.0)) <= 2.0;
    });
    EXPECT_NEAR(dialog.x + dialog.width / 2.0, owner.x + owner.width / 2.0, 2.0);
    EXPECT_NEAR(dialog.y + dialog.height / 2.0, owner.y + owner.height / 2.0, 2.0);

    // No minimize, maximize or resize offered.
    auto motif = x.cardinals(*box, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[0] & 1) << "functions given";
    EXPECT_EQ(motif[1] & (2 | 8 | 16), 0) << "resize, minimize, maximize";

    // Modal: a click on the main window's menu opens nothing, and the keys
    // stay with the box (Escape closes it).
    x.click((titles[0].first + titles[0].second) / 2, bar.y + bar.height / 2);
    EXPECT_FALSE(x.waitFor([&] { return p.popup().has_value(); }, std::chrono::milliseconds(500)));
    // Some managers give the clicked main window the keys; they go on to the box.
    XSetInputFocus(x.display(), p.frame(), RevertToParent, CurrentTime);
    XSync(x.display(), False);
    EXPECT_TRUE(x.waitFor([&] { return hasFocus(x, *box); })) << "focus back to the box";
    x.tap("Escape");
    EXPECT_TRUE(waitDestroyed(x, *box)) << "Alt+H below is taken";
    EXPECT_TRUE(x.waitFor([&] { return hasFocus(x, p.frame()); }))
        << "the main window has the keys again";

    if (!m.argv.empty()) {
        // Iconifying the main window takes the box with it.
        x.tap("h", {"Alt_L"});
        x.tap("a");
        box = p.waitForDialog(about);
        ASSERT_TRUE(box.has_value());
        XEvent change{};
        change.xclient.type = ClientMessage;
        change.xclient.window = p.frame();
        change.xclient.message_type = XInternAtom(x.display(), "WM_CHANGE_STATE", False);
        change.xclient.format = 32;
        change.xclient.data.l[0] = IconicState;
        XSendEvent(x.display(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &change);
        XSync(x.display(), False);
        EXPECT_TRUE(x.waitFor([&] { return !x.isMapped(p.frame()); })) << "iconified";
        EXPECT_TRUE(x.waitFor([&] { return !x.isMapped(*box); })) << "the box went too";
        x.close(*box);
        EXPECT_TRUE(waitDestroyed(x, *box)) << "the close below is taken";
    }

    x.close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagers, testing::ValuesIn(kManagers),
                         [](const testing::TestParamInfo<Manager>& row) {
                             return std::string(row.param.name);
                         });
