// SPDX-License-Identifier: MIT
// The ui tests share one private X server per test process. With
// UI_TEST_ON_DISPLAY set, the program runs on the DISPLAY it was given (a
// test starts a copy of itself that way, with no fonts).
#include "xvfb.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    testsupport::Xvfb* server = nullptr;
    if (!std::getenv("UI_TEST_ON_DISPLAY") && !(server = testsupport::StartSharedXvfb()))
        return 1;
    if (!PlatformOpenDisplay("UiTests")) {
        std::fprintf(stderr, "ui_tests: cannot open the test display\n");
        return 1;
    }
    Enable3dLook(TRUE);
    int result = RUN_ALL_TESTS();
    PlatformCloseDisplay();
    if (server)
        server->kill();
    return result;
}
