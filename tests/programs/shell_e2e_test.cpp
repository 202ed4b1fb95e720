// SPDX-License-Identifier: MIT
// What both programs share, on the real executables: caption, window class,
// icon, the About box by mouse and keyboard, every way out of it, the ways
// to end the program, and a display without GLX. Each case runs on each
// backend but for what is X's own, read through the XDriver: the window
// class's instance, the icon and the display without GLX.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "xvfb.h"

#include <set>

using programs::Program;

namespace {

struct Case {
    const char* name;
    const char* exe;
    const char* appName; // caption of message boxes
    bool swaps;          // double-buffered: a swap box follows the binding's
};

const Case kPrograms[] = {
    {"Vantric4", VANTRIC4_EXE, "Vantric4", true},
    {"Vantric2", VANTRIC2_EXE, "Quorvel 2", false},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string caption_of(const Case& c) {
    return std::string("Untitled - ") + c.name;
}

class Shell : public testing::TestWithParam<std::tuple<Case, programs::Backend>> {
protected:
    const Case& app() const { return std::get<0>(GetParam()); }
    programs::Backend backend() const { return std::get<1>(GetParam()); }
    std::string caption() const { return caption_of(app()); }
    std::string aboutCaption() const { return std::string("About ") + app().name; }
};

// A display without GLX is an X server's own.
class ShellOnX : public testing::TestWithParam<Case> {};

// Ways to end the About box; each must leave the main window as it was.
enum class Ending { OkClick, Enter, Escape, CloseBox };

void end_dialog(Program& p, testsupport::WindowId dialog, Ending how) {
    auto& x = p.driver();
    switch (how) {
    case Ending::OkClick: {
        // OK sits at (178, 7) in a 235 by 55 dialog-unit box, 50 by 14 units.
        testsupport::XRect r = x.rect(dialog);
        x.click(r.x + r.width * 203 / 235, r.y + r.height * 14 / 55);
        break;
    }
    case Ending::Enter:
        x.tap("Return");
        break;
    case Ending::Escape:
        x.tap("Escape");
        break;
    case Ending::CloseBox:
        x.close(dialog);
        break;
    }
}

} // namespace

// The caption and the class (X) or app_id (Wayland) are what a desktop entry
// matches the window by; Wayland has no window icon (the entry's is shown).
TEST_P(Shell, MainWindowShowsCaptionClassAndIcon) {
    auto program = programs::Start(backend(), app().exe);
    ASSERT_TRUE(program);
    Program& p = *program;
    ASSERT_TRUE(p.waitForFrame(caption()));
    if (p.driver().knowsTitles()) { // mutter tells no app_id
        EXPECT_EQ(p.driver().appId(p.frame()), app().name) << "the desktop entries' StartupWMClass";
    }
    if (p.onX()) {
        EXPECT_EQ(p.x().wmClass(p.frame()).first, app().name);
        // Both images of icon group 128: width, height, then ARGB per pixel.
        auto icon = p.x().cardinals(p.frame(), "_NET_WM_ICON");
        ASSERT_EQ(icon.size(), size_t{2 + 32 * 32 + 2 + 16 * 16});
        auto second = static_cast<size_t>(2 + icon[0] * icon[1]);
        std::set<std::pair<long, long>> sizes{{icon[0], icon[1]}, {icon[second], icon[second + 1]}};
        EXPECT_EQ(sizes, (std::set<std::pair<long, long>>{{16, 16}, {32, 32}}));
    }
    p.driver().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

TEST_P(Shell, AboutBoxOpensByMouseAndKeyboardAndEveryWayOutReturns) {
    if (!programs::TakesMenuKeys(backend()))
        GTEST_SKIP() << "no menus by keys on " << programs::BackendName(backend()) << " yet";
    auto program = programs::Start(backend(), app().exe);
    ASSERT_TRUE(program);
    Program& p = *program;
    ASSERT_TRUE(p.waitForFrame(caption()));
    p.settle();
    auto before = p.driver().grab(p.view());
    auto& x = p.driver();

    struct Opening {
        bool byMouse;
        Ending ending;
    };
    const Opening openings[] = {{true, Ending::OkClick},
                                {false, Ending::Enter},
                                {true, Ending::Escape},
                                {false, Ending::CloseBox}};
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.byMouse ? "opened by mouse" : "opened by Alt+H, A");
        SCOPED_TRACE(static_cast<int>(o.ending));
        if (o.byMouse) {
            auto titles = p.menuTitles();
            ASSERT_EQ(titles.size(), 2u) << "File and Help on the menu bar";
            testsupport::XRect bar = p.menuBar();
            x.click((titles[1].first + titles[1].second) / 2, bar.y + bar.height / 2);
            std::optional<testsupport::XRect> menu;
            ASSERT_TRUE(x.waitFor([&] { return (menu = p.popup()).has_value(); }));
            x.click(menu->x + menu->width / 2, menu->y + menu->height / 2); // its one item
        } else {
            // As a person types: the item's letter once the menu shows (a
            // popup asked for with a key the compositor has seen pass is
            // refused: mutter dismisses it).
            x.tap("h", {"Alt_L"});
            ASSERT_TRUE(x.waitFor([&] { return p.popup().has_value(); }));
            x.tap("a");
        }
        auto dialog = p.waitForDialog(aboutCaption());
        ASSERT_TRUE(dialog.has_value());
        // Modal: the main window takes no close request meanwhile.
        x.close(p.frame());
        end_dialog(p, *dialog, o.ending);
        ASSERT_TRUE(x.waitGone(*dialog));
        ASSERT_TRUE(p.running()) << "the close box of the main window was ignored";
        p.settle();
        EXPECT_TRUE(x.waitFor([&] { return x.grab(p.view()) == before; }))
            << "the main window is unchanged";
    }
    p.driver().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

TEST_P(Shell, FileExitAndTheCloseBoxEndWithStatusZero) {
    for (bool byMenu : {true, false}) {
        if (byMenu && !programs::TakesMenuKeys(backend()))
            continue; // File > Exit is typed
        SCOPED_TRACE(byMenu ? "File > Exit" : "close box");
        auto program = programs::Start(backend(), app().exe);
        ASSERT_TRUE(program);
        Program& p = *program;
        ASSERT_TRUE(p.waitForFrame(caption()));
        if (byMenu) {
            p.driver().tap("f", {"Alt_L"});
            ASSERT_TRUE(p.driver().waitFor([&] { return p.popup().has_value(); }));
            p.driver().tap("x");
        } else {
            p.driver().close(p.frame());
        }
        auto r = p.finish();
        EXPECT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// Without GLX nothing can be bound: the binding's one box, for the cube a
// single swap box however often it paints, and the program still runs.
TEST_P(ShellOnX, DisplayWithoutGlxShowsTheBindingBoxAndRunsOn) {
    testsupport::Xvfb server({"-extension", "GLX"});
    ASSERT_TRUE(server.ok());
    Program p(GetParam().exe, {{"DISPLAY", server.display()}});
    (void)p;
    testsupport::XDriver x(server.display());
    auto box = x.waitForTitle(GetParam().appName);
    ASSERT_TRUE(box.has_value()) << "the binding's box";
    x.tap("Return");
    ASSERT_TRUE(x.waitGone(*box));
    if (GetParam().swaps) {
        auto swapBox = x.waitForTitle(GetParam().appName);
        ASSERT_TRUE(swapBox.has_value()) << "the swap box";
        x.tap("Return");
        ASSERT_TRUE(x.waitGone(*swapBox));
    }
    auto frame = x.waitForTitle(caption_of(GetParam()));
    ASSERT_TRUE(frame.has_value());
    // More paints: no further box.
    testsupport::XRect f = x.geometry(*frame);
    x.resize(*frame, f.width + 40, f.height + 30);
    x.resize(*frame, f.width, f.height);
    EXPECT_FALSE(x.waitForTitle(GetParam().appName, std::chrono::milliseconds(1500)));
    x.tap("f", {"Alt_L"});
    x.tap("x");
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    std::string app = GetParam().appName;
    EXPECT_EQ(programs::countLines(r.err, app + ": DescribePixelFormat returned error code 50."), 1)
        << r.err;
    EXPECT_EQ(programs::countLines(r.err, app + ": SwapBuffers returned error code"),
              GetParam().swaps ? 1 : 0)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, Shell,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(programs::AllBackends())),
                         [](const auto& c) {
                             return std::string(std::get<0>(c.param).name) + "_" +
                                    programs::BackendName(std::get<1>(c.param));
                         });

INSTANTIATE_TEST_SUITE_P(Programs, ShellOnX, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Case>& c) {
                             return std::string(c.param.name);
                         });
