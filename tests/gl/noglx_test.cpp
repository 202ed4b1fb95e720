// SPDX-License-Identifier: MIT
// A server without GLX: ChoosePixelFormat finds nothing, the other calls fail
// with a code, and nothing crashes. The checks run in a fresh copy of this
// program on a second Xvfb started with -extension GLX, as a program would
// start there.
#include "gl_window.h"

#include "process.h"
#include "xvfb.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

using namespace gltest;

namespace {

constexpr const char* kOnDisplay = "VANTRIC_TEST_ON_DISPLAY"; // main(): use DISPLAY as it is

std::string self_path() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

} // namespace

TEST(NoGlx, CallsFailWithACodeAndNothingCrashes) {
    testsupport::Xvfb server({"-extension", "GLX"});
    ASSERT_TRUE(server.ok());
    testsupport::ChildResult r = testsupport::RunChild(
        {self_path(), "--gtest_filter=NoGlxServer.*"},
        {{"DISPLAY", server.display()}, {kOnDisplay, "1"}}, std::chrono::seconds(60));
    EXPECT_TRUE(r.exited) << "signal " << r.signal << (r.timedOut ? " (timed out)" : "");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(NoGlxServer, Checks) {
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs in a child of NoGlx on a server without GLX";
    GlWindow w;
    ASSERT_TRUE(w.ok());
    PIXELFORMATDESCRIPTOR request = program_request(kCubeFlags), d{};
    SetLastError(0);
    EXPECT_EQ(ChoosePixelFormat(w.dc, &request), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    SetLastError(0);
    EXPECT_EQ(DescribePixelFormat(w.dc, 1, sizeof d, &d), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    SetLastError(0);
    EXPECT_EQ(DescribePixelFormat(w.dc, 1, 0, nullptr), 0) << "no formats";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(w.dc, 1, &d));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    SetLastError(0);
    EXPECT_EQ(wglCreateContext(w.dc), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    SetLastError(0);
    EXPECT_FALSE(SwapBuffers(w.dc));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // The window system itself goes on working.
    w.show();
    EXPECT_TRUE(IsWindowVisible(w.view));
}
