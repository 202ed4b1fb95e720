// SPDX-License-Identifier: MIT
// The end-to-end driver on headless sway, against the bare Wayland program:
// its window found by app_id, title and process, where it is, a drag that
// turns the cube, a new size, and the close request. And the reading of
// swaymsg's tree that the driver's windows come from.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "json.h"
#include "process.h"
#include "wayland_driver.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using testsupport::Json;
using testsupport::ParseJson;

TEST(Json, ReadsValuesAndRefusesWhatIsNotOneValue) {
    auto v = ParseJson(R"( {"a": [1, -2.5e1, true, false, null], "s": "q\"\\\/\n\u00e9\ud83d\ude00",
                           "o": {}, "e": []} )");
    ASSERT_TRUE(v.has_value());
    const Json* a = v->find("a");
    ASSERT_TRUE(a && a->kind == Json::Kind::Array && a->items.size() == 5u);
    EXPECT_EQ(a->items[0].number, 1);
    EXPECT_EQ(a->items[1].number, -25);
    EXPECT_TRUE(a->items[2].kind == Json::Kind::Boolean && a->items[2].flag);
    EXPECT_TRUE(a->items[3].kind == Json::Kind::Boolean && !a->items[3].flag);
    EXPECT_EQ(a->items[4].kind, Json::Kind::Null);
    ASSERT_NE(v->find("s"), nullptr);
    EXPECT_EQ(v->find("s")->text, "q\"\\/\n\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(v->find("o")->kind, Json::Kind::Object);
    EXPECT_TRUE(v->find("e")->items.empty());
    EXPECT_EQ(v->find("missing"), nullptr);

    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "[1] 2", "tru", "\"\\x\"",
                            "\"\\ud83d\"", "{1: 2}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseJson(bad).has_value());
    }
}

// The shape of sway's tree: windows in a workspace's tiled and floating
// lists, a container's own nodes, and non-window nodes without a process.
TEST(SwayTree, WindowsAreTheNodesWithAProcess) {
    auto tree = ParseJson(
        R"({"id": 1, "type": "root", "rect": {"x": 0, "y": 0, "width": 800, "height": 600},
      "nodes": [{"id": 3, "type": "output", "nodes": [{"id": 4, "type": "workspace",
        "nodes": [{"id": 7, "type": "con", "nodes": [
                    {"id": 8, "type": "con", "pid": 42, "app_id": "tiled", "name": "T",
                     "rect": {"x": 0, "y": 0, "width": 400, "height": 600}, "nodes": []}]}],
        "floating_nodes": [{"id": 9, "type": "floating_con", "pid": 43, "app_id": null,
                            "name": "F", "rect": {"x": 5, "y": 6, "width": 70, "height": 80},
                            "nodes": []}]}]}]})");
    ASSERT_TRUE(tree.has_value());
    auto windows = testsupport::SwayWindows(*tree);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].id, 8u);
    EXPECT_EQ(windows[0].pid, 42);
    EXPECT_EQ(windows[0].appId, "tiled");
    EXPECT_EQ(windows[0].title, "T");
    EXPECT_EQ(windows[1].id, 9u);
    EXPECT_EQ(windows[1].appId, "") << "a client with no app_id";
    const testsupport::XRect r = windows[1].rect;
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{5, 6, 70, 80}));
}

std::string shown(int angleX, int angleZ) {
    return "shown " + std::to_string(angleX) + " " + std::to_string(angleZ) + "\n";
}

auto has(std::string line) {
    return [line](const std::string& out) { return out.find(line) != out.npos; };
}

// Keys reach a client through the driver as an X keyboard types them: a
// terminal's shell reads a line typed with Ctrl, with Shift and with neither,
// and writes it to a file.
TEST(WaylandDriver, TypesKeysWithModifiersIntoTheFocusedWindow) {
    testsupport::WaylandDriver wayland(*testsupport::StartSharedSway(VPOINTER));
    testsupport::Driver& d = wayland;
    char dir[] = "/tmp/vantric-keys.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string line = std::string(dir) + "/line";
    auto env = d.programEnv();
    env["LC_ALL"] = "C.UTF-8"; // the terminal wants a UTF-8 locale
    testsupport::Child terminal({"foot", "--app-id=driver-keys", "sh", "-c",
                                 "IFS= read -r line && printf %s \"$line\" > " + line},
                                env);
    auto win =
        d.waitForWindow([&](testsupport::WindowId w) { return d.appId(w) == "driver-keys"; });
    ASSERT_TRUE(win.has_value()) << "the terminal (Debian package foot) showed no window";
    d.tap("x");
    d.tap("u", {"Control_L"}); // the terminal's line kill: "x" is gone
    d.tap("h", {"Shift_L"});
    d.tap("i");
    d.tap("Return");
    auto end = terminal.wait();
    EXPECT_TRUE(end.exited && end.status == 0) << end.err;
    std::ifstream in(line);
    std::string typed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(typed, "Hi");
    testsupport::RunChild({"rm", "-rf", dir});
}

// One bare program through the driver from its window to its end, as an
// end-to-end case drives a program.
TEST(WaylandDriver, FindsDragsResizesAndClosesTheBareProgram) {
    testsupport::Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    testsupport::WaylandDriver wayland(sway);
    testsupport::Driver& d = wayland; // as the end-to-end cases see it
    testsupport::Child bare({BARE_WL, "cube", "400x300", "driver-wl"}, d.programEnv());
    auto win = d.waitForWindow([&](testsupport::WindowId w) {
        return d.appId(w) == "driver-wl" && d.title(w) == "driver-wl" && d.pid(w) == bare.pid();
    });
    ASSERT_TRUE(win.has_value()) << "no window with the app_id, title and process";
    EXPECT_TRUE(d.children(*win).empty());
    testsupport::XRect r = d.rect(*win);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{0, 0, 400, 300}))
        << "at the output's top-left, at its own size";
    ASSERT_TRUE(bare.waitOutput(has(shown(0, 0))));

    const testsupport::XRect whole = {0, 0, 400, 300};
    auto unturned = d.grab(whole);
    ASSERT_EQ(unturned.size(), 400u * 300u);
    d.drag(testsupport::Button::Left, 200, 150, 40, -40);
    ASSERT_TRUE(sway.park()); // out of the picture
    ASSERT_TRUE(bare.waitOutput(has(shown(-20, 20))))
        << "half the drag, in degrees, about each axis; got:\n"
        << bare.wait(std::chrono::milliseconds(0)).out;
    EXPECT_TRUE(d.waitFor([&] { return d.grab(whole) != unturned; })) << "the turned cube shown";

    d.resize(*win, 300, 200);
    EXPECT_TRUE(d.waitFor([&] {
        r = d.rect(*win);
        return r.width == 300 && r.height == 200;
    })) << r.width
        << "x" << r.height;

    d.close(*win);
    EXPECT_TRUE(d.waitGone(*win));
    auto end = bare.wait();
    EXPECT_TRUE(end.exited && end.status == 0) << end.err;
}

} // namespace
