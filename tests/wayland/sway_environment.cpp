// SPDX-License-Identifier: MIT
// One headless sway for the whole test executable, beside the test main's
// shared Xvfb.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "sway.h"

namespace {

class SwayEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_NE(testsupport::StartSharedSway(VPOINTER), nullptr)
            << "headless sway did not start (see its log line above)";
    }
};

[[maybe_unused]] testing::Environment* const kSway =
    testing::AddGlobalTestEnvironment(new SwayEnvironment);

} // namespace
