// SPDX-License-Identifier: MIT
// The main of the test programs that need an X server: GoogleTest on one
// private Xvfb for the whole program. With VANTRIC_TEST_ON_DISPLAY set, the
// program runs on the DISPLAY it was given instead (a test starts a copy of
// itself that way, on a server of another kind). Programs that run their
// tests with the layer's display open add platform_display.cpp
// (vantric_test_display in CMakeLists.txt).
#include "xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    testsupport::Xvfb* server = nullptr;
    if (!std::getenv("VANTRIC_TEST_ON_DISPLAY") && !(server = testsupport::StartSharedXvfb()))
        return 1;
    int result = RUN_ALL_TESTS();
    if (server)
        server->kill();
    return result;
}
