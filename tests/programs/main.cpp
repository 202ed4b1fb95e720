// The programs' tests share one private Xvfb per test executable.
#include <gtest/gtest.h>

#include "xvfb.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!testsupport::StartSharedXvfb())
        return 1;
    return RUN_ALL_TESTS();
}
