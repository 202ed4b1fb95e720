// One private Xvfb (with GLX, Mesa rendering) for the whole test program.
#include "xvfb.h"

#include "platform/startup.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::Xvfb* server = testsupport::StartSharedXvfb();
    if (!server)
        return 1;
    if (!PlatformOpenDisplay("gl_test")) {
        std::fprintf(stderr, "gl_test: cannot open the private display\n");
        server->kill();
        return 1;
    }
    int result = RUN_ALL_TESTS();
    PlatformCloseDisplay();
    server->kill();
    return result;
}
