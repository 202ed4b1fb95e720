// SPDX-License-Identifier: MIT
// The layer's display, open for all of a test program's tests under the
// name TEST_DISPLAY_NAME, with the 3D look if TEST_DISPLAY_3D_LOOK is 1.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

class PlatformDisplay : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(PlatformOpenDisplay(TEST_DISPLAY_NAME))
            << TEST_DISPLAY_NAME << ": cannot open the test display";
        if (TEST_DISPLAY_3D_LOOK)
            Enable3dLook(TRUE);
    }
    void TearDown() override { PlatformCloseDisplay(); }
};

testing::Environment* const g_display = testing::AddGlobalTestEnvironment(new PlatformDisplay);

} // namespace
