// SPDX-License-Identifier: MIT
// The demo program as a child process: how it ends without a display or
// when the display goes away, and the screenshot tool on it.
#include "window_fixture.h"

#include "process.h"
#include "xdriver.h"
#include "xvfb.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace coretest {
namespace {

using namespace std::chrono_literals;
using testsupport::Child;
using testsupport::RunChild;

void ExpectOneLineExit(const testsupport::ChildResult& r, const std::string& line) {
    EXPECT_TRUE(r.exited) << "signal " << r.signal << (r.timedOut ? " (timed out)" : "");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.coreDumped);
    EXPECT_EQ(r.err, line + "\n");
    EXPECT_LT(r.elapsed, 5s);
}

TEST(NoDisplay, NamedDisplayThatCannotOpenEndsWithOneLine) {
    auto r = RunChild({CORE_DEMO}, {{"DISPLAY", ":9999"}}, 20s);
    ExpectOneLineExit(r, "CoreDemo: cannot open display \":9999\"");
}

TEST(NoDisplay, UnsetDisplayEndsWithOneLine) {
    auto r = RunChild({CORE_DEMO}, {{"DISPLAY", std::nullopt}}, 20s);
    ExpectOneLineExit(r, "CoreDemo: cannot open display \"\"");
}

TEST(LostConnection, ServerGoingAwayEndsTheProgramWithOneLine) {
    testsupport::Xvfb server;
    ASSERT_TRUE(server.ok());
    Child demo({CORE_DEMO}, {{"DISPLAY", server.display()}});
    {
        // Our own connection to that server must be gone before it dies.
        testsupport::XDriver driver(server.display());
        ASSERT_TRUE(driver.ok());
        auto win = driver.waitForTitle("Core demo", 20s);
        ASSERT_TRUE(win);
        testsupport::XRect r = driver.geometry(*win);
        driver.moveTo(r.x + 50, r.y + 50); // keep it busy: a drag in progress
        driver.button(1, true);
        driver.moveTo(r.x + 80, r.y + 60);
    }
    auto start = std::chrono::steady_clock::now();
    server.kill();
    auto r = demo.wait(20s);
    ExpectOneLineExit(r, "CoreDemo: lost the connection to the X display \"" + server.display() +
                             "\"");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Reads a PNG into 0xRRGGBB pixels.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    out->clear();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        out->push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) |
                       rgb[i + 2]);
    return true;
}

TEST(Screenshot, XshotSavesThePaintedWindowAndClosesIt) {
    std::string png = testing::TempDir() + "core-demo-" + std::to_string(getpid()) + ".png";
    std::filesystem::remove(png);
    Child demo({CORE_DEMO}); // on the test's own server
    auto shot =
        RunChild({XSHOT, "--close", "--timeout", "30", std::to_string(demo.pid()), png}, {}, 60s);
    EXPECT_TRUE(shot.exited);
    EXPECT_EQ(shot.status, 0) << shot.err;
    auto r = demo.wait(10s);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << "closed by the close box, the demo ends normally: " << r.err;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(png, &width, &height, &pixels));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The panel's blue fills the window; the white marker sits at (40, 40).
    EXPECT_EQ(pixels[static_cast<size_t>(200 * width + 200)], 0x285AA0u);
    EXPECT_EQ(pixels[static_cast<size_t>(40 * width + 40)], 0xFFFFFFu);
    std::filesystem::remove(png);
}

} // namespace
} // namespace coretest
