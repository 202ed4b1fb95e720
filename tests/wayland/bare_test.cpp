// SPDX-License-Identifier: MIT
// The bare wayland-egl program under headless sway against the bare X11
// program on Xvfb: the same OpenGL calls on the same llvmpipe give the same
// pictures at the same size, before and after the same left drag.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "picture_difference.h"
#include "process.h"
#include "sway.h"
#include "xdriver.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

using testsupport::Child;
using testsupport::difference;
using testsupport::XDriver;
using testsupport::XRect;

constexpr XRect kWindow = {0, 0, 400, 300}; // both programs' window, at the top-left
// Each 2-pixel step moves 2 pixels on both axes, so each turns a whole degree
// about both (an odd pixel per step would turn nothing about its axis).
constexpr int kDragX = 200, kDragY = 150, kDragDx = 40, kDragDy = -40;

// The GLX config the layer picks for the program's request, from the
// pixel_format tool: the config the X11 yardstick draws with.
std::string glx_config(const std::string& kind) {
    auto r = testsupport::RunChild({PIXEL_FORMAT});
    std::istringstream lines(r.out);
    std::string name, id, rest;
    while (lines >> name >> id && std::getline(lines, rest))
        if (name == kind)
            return id;
    return {};
}

std::string shown(int angleX, int angleZ) {
    return "shown " + std::to_string(angleX) + " " + std::to_string(angleZ) + "\n";
}

bool uniform(const std::vector<std::uint32_t>& picture) {
    return std::adjacent_find(picture.begin(), picture.end(), std::not_equal_to<>()) ==
           picture.end();
}

// The window's place on the output once no earlier window is left there: an
// empty output is one colour.
bool window_place_empty(testsupport::Sway& sway) {
    return XDriver::waitUntil([&] {
        auto picture = sway.grab(kWindow);
        return !picture.empty() && uniform(picture);
    });
}

// The bare program's first frame as sway shows it. Sway can call a new
// window's first frame back while it still shows the output as it was (a
// grab right on the report was empty in one of nine under load, and up to
// 200 ms late when another window had just gone): the picture is taken once
// the place, empty before the program started, shows a scene. Its later
// frames are called back once they are on the output.
std::vector<std::uint32_t> first_picture(testsupport::Sway& sway, Child& wl) {
    std::vector<std::uint32_t> picture;
    if (!wl.waitOutput([](const std::string& out) { return out.find(shown(0, 0)) != out.npos; }))
        return picture;
    XDriver::waitUntil([&] {
        picture = sway.grab(kWindow);
        return !picture.empty() && !uniform(picture);
    });
    return picture;
}

class WaylandBare : public testing::TestWithParam<const char*> {
protected:
    testsupport::Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    XDriver x{std::getenv("DISPLAY")};

    // The X11 program's window once it shows `expected`; what it shows otherwise.
    std::vector<std::uint32_t> x11_picture(Child& bare,
                                           const std::vector<std::uint32_t>& expected) {
        std::vector<std::uint32_t> seen;
        XDriver::waitUntil([&] { return !bare.running() || (seen = x.grab(kWindow)) == expected; });
        return seen;
    }
};

TEST_P(WaylandBare, PictureEqualsTheX11Picture) {
    const std::string kind = GetParam();
    ASSERT_TRUE(window_place_empty(sway)) << "an earlier window is still on the output";
    Child wl({BARE_WL, kind, "400x300", "bare-wl"}, sway.clientEnv());
    auto wayland = first_picture(sway, wl);
    ASSERT_EQ(wayland.size(), 400u * 300u) << "bare_wl showed no frame, or grim took no picture";
    EXPECT_FALSE(uniform(wayland)) << "the scene is drawn";

    const std::string config = glx_config(kind);
    ASSERT_FALSE(config.empty()) << "pixel_format named no GLX config for the " << kind;
    Child x11({BARE_X11, kind, config, "400x300", "bare-x11"});
    auto seen = x11_picture(x11, wayland);
    EXPECT_EQ(seen, wayland) << difference(seen, wayland);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WaylandBare, testing::Values("cube", "triangle"));

// The drag reaches the Wayland program through the virtual pointer; the
// angles it reports follow the view's arithmetic, and the turned cube is the
// X11 program's after the same drag.
TEST(WaylandBareDrag, TurnsTheCubeAsTheX11DragDoes) {
    testsupport::Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    ASSERT_TRUE(window_place_empty(sway)) << "an earlier window is still on the output";
    Child wl({BARE_WL, "cube", "400x300", "bare-wl"}, sway.clientEnv());
    auto has = [](std::string line) {
        return [line](const std::string& out) { return out.find(line) != out.npos; };
    };
    auto unturned = first_picture(sway, wl);
    ASSERT_FALSE(uniform(unturned)) << "bare_wl showed no cube";
    ASSERT_TRUE(sway.drag("left", kDragX, kDragY, kDragDx, kDragDy));
    ASSERT_TRUE(sway.park()); // out of the picture
    ASSERT_TRUE(wl.waitOutput(has(shown(kDragDy / 2, kDragDx / 2))))
        << "half the drag, in degrees, about each axis; got:\n"
        << wl.wait(std::chrono::milliseconds(0)).out;
    auto turned = sway.grab(kWindow);
    EXPECT_NE(turned, unturned);

    XDriver x(std::getenv("DISPLAY"));
    Child x11({BARE_X11, "cube", glx_config("cube"), "400x300", "bare-x11"});
    std::vector<std::uint32_t> seen;
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.grab(kWindow) == unturned; }))
        << "the X11 cube before the drag: " << difference(x.grab(kWindow), unturned);
    x.drag(1, kDragX, kDragY, kDragDx, kDragDy);
    XDriver::waitUntil([&] { return (seen = x.grab(kWindow)) == turned; });
    EXPECT_EQ(seen, turned) << difference(seen, turned);
}

} // namespace
