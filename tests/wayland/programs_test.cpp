// SPDX-License-Identifier: MIT
// The programs on the Wayland backend under headless sway, against the same
// programs on X11 (Xvfb): the frame's menu strip and the OpenGL view show the
// same pixels at the same size, also after the compositor resizes the
// window; the compositor's close ends the program with status 0, its death
// with one line and status 1. The cube's drags through the compositor's
// pointer turn and zoom it as XTest's do on X11. And the rule that chooses
// the backend.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "core/backend_choice.h"
#include "picture_difference.h"
#include "process.h"
#include "program.h"
#include "sway.h"
#include "wayland_driver.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::Child;
using testsupport::ChildResult;
using testsupport::Sway;
using testsupport::XDriver;
using testsupport::XRect;

struct ProgramCase {
    const char* exe;
    const char* caption;
};
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.caption;
}
const ProgramCase kCube{VANTRIC4_EXE, "Untitled - Vantric4"};
const ProgramCase kTriangle{VANTRIC2_EXE, "Untitled - Vantric2"};

// The X11 program's frame at a view size: where the strip and the view are
// in the frame, and their pixels.
struct Picture {
    int frameWidth = 0, frameHeight = 0;
    XRect strip, view; // in the frame
    std::vector<std::uint32_t> stripPixels, viewPixels;
};

XRect in_frame(const XRect& r, const XRect& frame) {
    return {r.x - frame.x, r.y - frame.y, r.width, r.height};
}

Picture x11_picture(const ProgramCase& c, int viewWidth, int viewHeight) {
    Picture pic;
    programs::Program p(c.exe);
    if (!p.waitForFrame(c.caption) || !p.setViewSize(viewWidth, viewHeight))
        return pic;
    p.menuTitles(); // the strip's titles come after the first frame
    p.settle();
    const XRect frame = p.x().geometry(p.frame());
    pic.frameWidth = frame.width;
    pic.frameHeight = frame.height;
    pic.strip = in_frame(p.menuBar(), frame);
    pic.view = in_frame(p.view(), frame);
    pic.stripPixels = p.x().grab(p.menuBar());
    pic.viewPixels = p.x().grab(p.view());
    p.x().close(p.frame());
    p.finish();
    return pic;
}

std::map<std::string, std::optional<std::string>> wayland_env(const Sway& sway) {
    auto env = sway.clientEnv();
    env["VANTRIC_BACKEND"] = "wayland";
    return env;
}

// Sway shows every new window at the output's corner: frame pixels are output pixels.
bool shows(Sway& sway, const XRect& r, const std::vector<std::uint32_t>& expected,
           std::chrono::milliseconds limit = 20s) {
    std::vector<std::uint32_t> shot;
    bool same = XDriver::waitUntil(
        [&] {
            shot = sway.grab(r);
            return shot == expected;
        },
        limit);
    if (!same)
        ADD_FAILURE() << testsupport::difference(shot, expected) << " at " << r.x << "," << r.y
                      << " " << r.width << "x" << r.height;
    return same;
}

// Sway keeps a floating window's centre where it was: it goes back to the corner.
bool resize(Sway& sway, int width, int height) {
    ChildResult r = sway.message({"[app_id=Vantric.*]", "resize", "set", std::to_string(width),
                                  std::to_string(height), ",", "move", "position", "0", "0"});
    return r.exited && r.status == 0;
}

class WaylandPrograms : public testing::TestWithParam<ProgramCase> {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
};

// The first size is the one the program chooses; the second comes from
// the compositor, as a WM_SIZE the view answers at its new size.
TEST_P(WaylandPrograms, ShowTheX11ProgramsPixelsAndResizeAndClose) {
    const ProgramCase& c = GetParam();
    Picture first = x11_picture(c, 320, 240);
    ASSERT_FALSE(first.viewPixels.empty());
    Child program({c.exe}, wayland_env(sway));
    // Resized once it is on the screen: its menu strip's corner at the output's.
    ASSERT_TRUE(XDriver::waitUntil([&] {
        std::vector<std::uint32_t> corner = sway.grab({0, 0, 1, 1});
        return !corner.empty() && corner[0] == first.stripPixels[0];
    })) << "the program's window never came";
    // Sized as on an X screen as large as the output: the layer's default,
    // not the compositor's smallest window.
    testsupport::WaylandDriver driver(sway);
    auto frame = driver.waitForWindow(
        [&](testsupport::WindowId w) {
            return driver.title(w) == c.caption && driver.pid(w) == program.pid();
        },
        20s);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(driver.rect(*frame).width, 640);
    EXPECT_EQ(driver.rect(*frame).height, 480);
    ASSERT_TRUE(resize(sway, first.frameWidth, first.frameHeight));
    EXPECT_TRUE(shows(sway, first.view, first.viewPixels)) << "view at 320x240";
    EXPECT_TRUE(shows(sway, first.strip, first.stripPixels)) << "strip";

    Picture second = x11_picture(c, 400, 300);
    ASSERT_FALSE(second.viewPixels.empty());
    ASSERT_TRUE(resize(sway, second.frameWidth, second.frameHeight));
    EXPECT_TRUE(shows(sway, second.view, second.viewPixels)) << "view at 400x300";

    ChildResult kill = sway.message({"[app_id=Vantric.*]", "kill"});
    EXPECT_TRUE(kill.exited && kill.status == 0) << kill.err;
    ChildResult r = program.wait(20s);
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A key reaches the program: Alt+F4 closes its frame, as on X11.
TEST_P(WaylandPrograms, AltF4ClosesTheProgram) {
    const ProgramCase& c = GetParam();
    testsupport::WaylandDriver driver(sway);
    Child program({c.exe}, wayland_env(sway));
    auto frame = driver.waitForWindow(
        [&](testsupport::WindowId win) { return driver.title(win) == c.caption; }, 20s);
    ASSERT_TRUE(frame) << "the program's window never came";
    driver.tap("F4", {"Alt_L"});
    ChildResult r = program.wait(20s);
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, WaylandPrograms, testing::Values(kCube, kTriangle),
                         [](const auto& p) {
                             return std::string(p.param.exe == kCube.exe ? "Cube" : "Triangle");
                         });

// Every configure the program acknowledges is followed by a commit of that
// surface before the next configure of it, also one that keeps the size:
// sway's as the keyboard goes to the About box and back (the frame's
// activated state). Read from libwayland's log of the program's requests
// (WAYLAND_DEBUG); mutter waits for such a commit to show the new state.
TEST(WaylandConfigure, EachAcknowledgedConfigureIsCommitted) {
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    testsupport::WaylandDriver driver(sway);
    auto env = wayland_env(sway);
    env["WAYLAND_DEBUG"] = "client";
    Child program({VANTRIC4_EXE}, env);
    auto titled = [&](const char* title) {
        return driver.waitForWindow(
            [&](testsupport::WindowId win) { return driver.title(win) == title; }, 20s);
    };
    ASSERT_TRUE(titled("Untitled - Vantric4"));
    driver.tap("h", {"Alt_L"});
    driver.tap("a", {});
    auto about = titled("About Vantric4");
    ASSERT_TRUE(about);
    driver.tap("Escape", {});
    ASSERT_TRUE(driver.waitGone(*about, 10s));
    driver.tap("F4", {"Alt_L"});
    ChildResult r = program.wait(20s);
    ASSERT_TRUE(r.exited && r.status == 0);

    std::map<std::string, std::string> surfaceOf; // xdg_surface@N -> wl_surface@M
    std::set<std::string> owed;                   // wl_surfaces acknowledged, not committed
    int acks = 0, uncommitted = 0;
    std::istringstream log(r.err);
    for (std::string line; std::getline(log, line);) {
        auto word = [&](size_t from) {
            size_t end = line.find_first_of(".,)", from);
            return line.substr(from, end - from);
        };
        if (size_t at = line.find("new id xdg_surface@"); at != std::string::npos)
            surfaceOf[word(at + 7)] = word(line.find("wl_surface@", at));
        else if (size_t ack = line.find("-> xdg_surface@");
                 ack != std::string::npos && line.find(".ack_configure(") != std::string::npos) {
            owed.insert(surfaceOf[word(ack + 3)]);
            ++acks;
        } else if (size_t commit = line.find("-> wl_surface@");
                   commit != std::string::npos && line.find(".commit()") != std::string::npos)
            owed.erase(word(commit + 3));
        else if (size_t event = line.find("] xdg_surface@");
                 event != std::string::npos && line.find(".configure(") != std::string::npos)
            uncommitted += static_cast<int>(owed.erase(surfaceOf[word(event + 2)]));
    }
    EXPECT_GT(acks, 3) << "the frame's configures and the box's";
    EXPECT_EQ(uncommitted, 0) << "configures acknowledged without a commit before the next";
}

// The same pointer input to the cube on both systems, each step's view
// pictured: a left drag down, a right drag up, then a left drag released
// right of the window, moves back over the view with no button, and a right
// drag. Were the released drag still on, the moves would turn the cube and
// the last picture would differ.
template <typename Input>
void cube_input(testsupport::Driver& d, const XRect& view, Input settled) {
    using testsupport::Button;
    const int x = view.x + 200, y = view.y + 200;
    d.drag(Button::Left, x, y, 0, 180, 2);
    settled("left drag");
    d.drag(Button::Right, x, y, 0, -40, 2);
    settled("right drag");
    d.moveTo(x, y);
    d.button(Button::Left, true);
    const int outside = view.x + view.width + 40;
    for (int px = x; px <= outside; px += 4)
        d.moveTo(px, y);
    d.button(Button::Left, false);
    for (int px = outside; px >= view.x + 100; px -= 4)
        d.moveTo(px, y + 50);
    d.drag(Button::Right, x, y, 0, 20, 2);
    settled("after the release outside");
}

TEST(WaylandCube, DragsTurnAndZoomAsOnX11AndEndOutsideTheWindow) {
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    // The X11 program's pictures after each step.
    Picture x11;
    std::vector<std::vector<std::uint32_t>> steps;
    {
        programs::Program p(kCube.exe);
        ASSERT_TRUE(p.waitForFrame(kCube.caption) && p.setViewSize(400, 400));
        p.settle();
        const XRect frame = p.x().geometry(p.frame());
        x11.frameWidth = frame.width;
        x11.frameHeight = frame.height;
        x11.view = in_frame(p.view(), frame);
        x11.viewPixels = p.x().grab(p.view());
        x11.stripPixels = p.x().grab(p.menuBar());
        cube_input(p.driver(), p.view(), [&](const char*) {
            p.settle();
            steps.push_back(p.x().grab(p.view()));
        });
        p.x().close(p.frame());
        p.finish();
    }
    ASSERT_EQ(steps.size(), 3u);
    ASSERT_NE(steps[0], x11.viewPixels) << "the X11 drag turned nothing";
    ASSERT_NE(steps[1], steps[0]) << "the X11 drag zoomed nothing";

    testsupport::WaylandDriver driver(sway);
    Child program({kCube.exe}, wayland_env(sway));
    // Resized once it is on the screen (its menu strip's corner at the
    // output's): sway may place a window resized before it first showed.
    ASSERT_FALSE(x11.stripPixels.empty());
    ASSERT_TRUE(XDriver::waitUntil([&] {
        std::vector<std::uint32_t> corner = sway.grab({0, 0, 1, 1});
        return !corner.empty() && corner[0] == x11.stripPixels[0];
    })) << "the program's window never came";
    ASSERT_TRUE(XDriver::waitUntil([&] {
        ChildResult r = sway.message({"[app_id=Vantric4]", "focus"});
        return r.exited && r.status == 0;
    })) << "sway does not know the program's window";
    ASSERT_TRUE(resize(sway, x11.frameWidth, x11.frameHeight));
    ASSERT_TRUE(shows(sway, x11.view, x11.viewPixels)) << "view at 400x400";
    size_t step = 0;
    cube_input(driver, x11.view, [&](const char* what) {
        sway.park(); // sway draws the cursor into its pictures
        EXPECT_TRUE(shows(sway, x11.view, steps[step++])) << what;
    });

    ChildResult kill = sway.message({"[app_id=Vantric4]", "kill"});
    EXPECT_TRUE(kill.exited && kill.status == 0) << kill.err;
    ChildResult r = program.wait(20s);
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

// A compositor of its own, killed under the program.
TEST(WaylandLost, CompositorGoneEndsTheProgramWithOneLine) {
    Sway own(VPOINTER);
    ASSERT_TRUE(own.ok()) << own.error();
    Child program({VANTRIC4_EXE}, wayland_env(own));
    ASSERT_TRUE(XDriver::waitUntil([&] {
        ChildResult r = own.message({"[app_id=Vantric4]", "focus"});
        return r.exited && r.status == 0;
    })) << "the program's window never came";
    own.kill();
    ChildResult r = program.wait(20s);
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("Vantric4: lost the connection to the Wayland compositor"),
              std::string::npos)
        << r.err;
}

// Which backends are tried, in order, for each setting.
TEST(BackendChoice, RuleForEachSetting) {
    using plat::BackendKind;
    using Order = std::vector<BackendKind>;
    const Order x11{BackendKind::X11}, x11First{BackendKind::X11, BackendKind::Wayland},
        waylandFirst{BackendKind::Wayland, BackendKind::X11};
    struct Row {
        const char* forced;
        const char* waylandDisplay;
        Order order;
    } rows[] = {
        {nullptr, nullptr, x11},
        {nullptr, "", x11},
        {nullptr, "wayland-1", waylandFirst},
        {"x11", nullptr, x11},
        {"x11", "wayland-1", x11First},
        {"wayland", nullptr, waylandFirst},
        {"wayland", "wayland-1", waylandFirst},
        {"other", "wayland-1", waylandFirst},
        {"", nullptr, x11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.forced ? row.forced : "(unset)") + " / " +
                     (row.waylandDisplay ? row.waylandDisplay : "(unset)"));
        EXPECT_EQ(plat::backends_to_try(row.forced, row.waylandDisplay), row.order);
    }
}

// What the program says when it cannot open a display, whatever it tried.
TEST(BackendChoice, LineWhenNoneConnects) {
    using Env = std::map<std::string, std::optional<std::string>>;
    struct Row {
        Env env;
        std::string line;
    } rows[] = {
        // X11 alone: the line the X11 programs have always given.
        {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
         "Vantric4: cannot open display \"\""},
        {{{"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", std::nullopt}, {"VANTRIC_BACKEND", "x11"}},
         "Vantric4: cannot open display \":9999\""},
        {{{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"VANTRIC_BACKEND", "wayland"}},
         "Vantric4: cannot open display \"\": no Wayland compositor (WAYLAND_DISPLAY unset) and "
         "no X display (DISPLAY unset)"},
        {{{"DISPLAY", ":9999"},
          {"WAYLAND_DISPLAY", "wayland-none"},
          {"XDG_RUNTIME_DIR", "/nonexistent"}},
         "Vantric4: cannot open display \"wayland-none\": no Wayland compositor "
         "\"wayland-none\" (cannot connect to the Wayland compositor: No such file or "
         "directory) and no X display \":9999\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ChildResult r = testsupport::RunChild({VANTRIC4_EXE}, row.env, 20s);
        EXPECT_TRUE(r.exited && r.status == 1);
        EXPECT_EQ(r.err, row.line + "\n");
    }
}

} // namespace
