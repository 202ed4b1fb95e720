// SPDX-License-Identifier: MIT
// One private Xvfb (with GLX, Mesa rendering) for the whole test program. With
// GL_TEST_ON_DISPLAY set, the program runs on the DISPLAY it was given instead
// (the no-GLX test starts a copy of itself that way).
#include "xvfb.h"

#include "platform/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::Xvfb* server = nullptr;
    if (!std::getenv("GL_TEST_ON_DISPLAY") && !(server = testsupport::StartSharedXvfb()))
        return 1;
    int result = 1;
    if (PlatformOpenDisplay("gl_test")) {
        result = RUN_ALL_TESTS();
        PlatformCloseDisplay();
    } else {
        std::fprintf(stderr, "gl_test: cannot open the test display\n");
    }
    if (server)
        server->kill();
    return result;
}
