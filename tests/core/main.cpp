// SPDX-License-Identifier: MIT
// The core tests share one private X server per test process.
#include "xvfb.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!testsupport::StartSharedXvfb())
        return 1;
    if (!PlatformOpenDisplay("CoreTests"))
        return 1;
    int result = RUN_ALL_TESTS();
    PlatformCloseDisplay();
    return result;
}
