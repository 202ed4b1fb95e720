// SPDX-License-Identifier: MIT
// One private Xvfb and one headless sway for the whole test executable.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "sway.h"
#include "xvfb.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!testsupport::StartSharedXvfb() || !testsupport::StartSharedSway(VPOINTER))
        return 1;
    return RUN_ALL_TESTS();
}
