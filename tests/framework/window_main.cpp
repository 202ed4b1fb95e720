// SPDX-License-Identifier: MIT
// The framework's windows in-process, on one private X server.
#include "xvfb.h"

#include "framework/afxwin.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!testsupport::StartSharedXvfb())
        return 1;
    if (!PlatformOpenDisplay("FrameworkWindowTest"))
        return 1;
    int result = RUN_ALL_TESTS();
    PlatformCloseDisplay();
    return result;
}
