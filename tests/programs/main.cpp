// SPDX-License-Identifier: MIT
// The programs' tests share one private Xvfb per test executable.
#include "xvfb.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!testsupport::StartSharedXvfb())
        return 1;
    return RUN_ALL_TESTS();
}
