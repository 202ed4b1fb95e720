// SPDX-License-Identifier: MIT
// The programs under GNOME's compositor (headless mutter): what sway and
// weston never showed. Mutter moves the keyboard to a menu's popup, and it
// draws a client's title bar (libdecor's) active only once the client has
// committed the configure that says so.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "mutter_driver.h"
#include "program.h"

using programs::Program;
using testsupport::MutterDriver;

namespace {

std::unique_ptr<Program> start(const char* exe) {
    testsupport::Mutter* mutter = testsupport::StartSharedMutter();
    if (!mutter)
        return nullptr;
    return std::make_unique<Program>(std::make_unique<MutterDriver>(*mutter), exe);
}

MutterDriver& driver(Program& p) {
    return static_cast<MutterDriver&>(p.driver());
}

int windows_shown(Program& p) {
    return static_cast<int>(driver(p).windows().size());
}

} // namespace

// Mutter gives the popup the keyboard as it maps: the keys typed then are
// the menu's, and the frame has not lost the focus to its own popup.
TEST(Mutter, MenusWorkByKeysAndByMouseWhileThePopupHasTheKeyboard) {
    auto program = start(VANTRIC4_EXE);
    ASSERT_TRUE(program);
    Program& p = *program;
    ASSERT_TRUE(p.waitForFrame("Untitled - Vantric4"));
    auto& x = p.driver();

    // By mouse: Help stays open, its item opens the About box.
    auto titles = p.menuTitles();
    ASSERT_EQ(titles.size(), 2u);
    testsupport::XRect bar = p.menuBar();
    x.click((titles[1].first + titles[1].second) / 2, bar.y + bar.height / 2);
    std::optional<testsupport::XRect> menu;
    ASSERT_TRUE(x.waitFor([&] { return (menu = p.popup()).has_value(); })) << "Help's popup";
    x.click(menu->x + menu->width / 2, menu->y + menu->height / 2);
    ASSERT_TRUE(x.waitFor([&] { return windows_shown(p) == 2; })) << "the About box";
    x.tap("Escape");
    ASSERT_TRUE(x.waitFor([&] { return windows_shown(p) == 1; })) << "Escape ends the box";

    // By keys: Alt+H opens Help, Left and Right switch, Escape closes, and
    // Alt+F then X chooses File > Exit.
    x.tap("h", {"Alt_L"});
    ASSERT_TRUE(x.waitFor([&] { return (menu = p.popup()).has_value(); })) << "Alt+H";
    x.tap("Left");
    ASSERT_TRUE(x.waitFor([&] {
        auto now = p.popup();
        return now && now->x < menu->x;
    })) << "Left: File's popup";
    x.tap("Escape");
    ASSERT_TRUE(x.waitFor([&] { return !p.popup(); })) << "Escape closes the menu";
    x.tap("f", {"Alt_L"});
    ASSERT_TRUE(x.waitFor([&] { return p.popup().has_value(); })) << "Alt+F";
    x.tap("x");
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

// Each configure acknowledged is committed: mutter then draws the title
// bar active while the window has the keyboard, and libdecor's border has
// its input region where the frame is, so the first drag over the view is
// the view's. Off until the bed holds: run after another program on the
// shared mutter, its frame was sometimes never found (waitForFrame, about
// one run in five); the cause is open.
TEST(Mutter, DISABLED_TitleBarShowsTheKeyboardAndTheFirstDragTurnsTheCube) {
    auto program = start(VANTRIC4_EXE);
    ASSERT_TRUE(program);
    Program& p = *program;
    ASSERT_TRUE(p.waitForFrame("Untitled - Vantric4"));
    auto& x = p.driver();
    auto active = [&] {
        auto w = driver(p).find(p.frame());
        return w && w->active;
    };
    EXPECT_TRUE(x.waitFor(active)) << "the title bar drawn active";
    // The About box takes the keyboard and gives it back: two configures
    // of the frame that keep its size.
    x.tap("h", {"Alt_L"});
    ASSERT_TRUE(x.waitFor([&] { return p.popup().has_value(); }));
    x.tap("a");
    ASSERT_TRUE(x.waitFor([&] { return windows_shown(p) == 2 && !active(); })) << "the About box";
    x.tap("Escape");
    ASSERT_TRUE(x.waitFor([&] { return windows_shown(p) == 1; }));
    EXPECT_TRUE(x.waitFor(active)) << "the title bar drawn active again";

    testsupport::XRect v = p.view();
    auto before = x.grab(v);
    x.drag(testsupport::Button::Left, v.x + v.width / 2, v.y + v.height / 2, 40, 0, 2);
    x.parkPointer();
    EXPECT_TRUE(x.waitFor([&] { return x.grab(v) != before; })) << "the first drag turned nothing";
    x.close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}
