// SPDX-License-Identifier: MIT
// The sanitizer build's settings reach the tests' processes: a block of ours
// lost at exit and undefined behaviour end the process with the sanitizers'
// status, and the report names our function.
#include "process.h"

#include <gtest/gtest.h>

using testsupport::RunChild;

namespace {

constexpr int kSanitizerStatus = 23; // set with the tests' sanitizer options

} // namespace

TEST(Sanitizers, OurLeakFailsTheRunAndIsNotSuppressed) {
    auto r = RunChild({PROBE_EXE, "leak"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, kSanitizerStatus) << r.err;
    EXPECT_NE(r.err.find("detected memory leaks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("lose_a_block"), std::string::npos) << r.err;
}

TEST(Sanitizers, UndefinedBehaviourFailsTheRun) {
    auto r = RunChild({PROBE_EXE, "overflow"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, kSanitizerStatus) << r.err;
    EXPECT_NE(r.err.find("signed integer overflow"), std::string::npos) << r.err;
}

TEST(Sanitizers, BlocksStillReachableAtExitPass) {
    auto r = RunChild({PROBE_EXE, "reachable"});
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err, "");
}
