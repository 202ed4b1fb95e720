// SPDX-License-Identifier: MIT
// The framework's logic without a display. A main of our own, so the
// framework's program entry stays out of this test.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
