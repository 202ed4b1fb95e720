// SPDX-License-Identifier: MIT
// Debug diagnostics: the assertion report, the break only under a debugger,
// validity checks and dumps.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef _DEBUG
// Checks what the debug macros do by capturing stderr around them, and what a dump writes by
// reading it back from a temporary file. The break into a debugger needs a second process: the
// test forks, the child asks to be traced, and the parent plays the debugger through waitpid and
// ptrace. The assertion cases exist only in debug builds, the others in both.
TEST(Assert, FailureReportsFileAndLineAndGoesOnWithoutADebugger) {
    testing::internal::CaptureStderr();
    // Must stay directly above the ASSERT, whose line number it works out.
    int line = __LINE__ + 1;
    ASSERT(1 + 1 == 3);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(__FILE__) + ":" + std::to_string(line) +
                       ": assertion failed: 1 + 1 == 3\n");

    // Checks that hold print nothing.
    testing::internal::CaptureStderr();
    ASSERT(2 + 2 == 4);
    VERIFY(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Assert, ValidityCheckOfANullObjectIsReported) {
    testing::internal::CaptureStderr();
    const CObject* nothing = nullptr;
    ASSERT_VALID(nothing);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(": assertion failed: object is null"),
              std::string::npos);
}

// A child that runs under ptrace (its parent is the debugger) and fails an
// assertion: it stops with SIGTRAP at the assertion.
TEST(Assert, FailureBreaksIntoAnAttachedDebugger) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Status 3 tells the parent that tracing was refused, which skips the test instead of
        // failing it.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        raise(SIGSTOP); // let the parent see that tracing works
        // Keeps the expected assertion report out of the test's own output.
        std::freopen("/dev/null", "w", stderr);
        ASSERT(false);
        // Reached only if the assertion did not stop the child. _exit keeps the child from
        // returning into the test runner and going on with the remaining tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(WSTOPSIG(status), SIGSTOP);
    // The last argument 0 drops the pending SIGSTOP, so the child runs on to its assertion.
    ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    bool trapped = WIFSTOPPED(status) && WSTOPSIG(status) == SIGTRAP;
    // Killed and reaped before the check, so no stopped child is left behind whatever the outcome.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    EXPECT_TRUE(trapped) << "the assertion did not break into the debugger";
}
#endif

class CPlain : public CObject {
public:
    int m_nChecks = 0;
    void AssertValid() const override { ++const_cast<CPlain*>(this)->m_nChecks; }
};

TEST(Diagnostics, ValidityCheckRunsTheObjectsAssertValidInDebugBuilds) {
    CPlain plain;
    ASSERT_VALID(&plain);
#ifdef _DEBUG
    EXPECT_EQ(plain.m_nChecks, 1);
#else
    // In release builds ASSERT_VALID does not call the object.
    EXPECT_EQ(plain.m_nChecks, 0);
#endif
}

TEST(Diagnostics, DumpNamesTheClass) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    CDumpContext dc(out);
    CPlain plain;
    plain.Dump(dc);
    dc << 42 << " " << 2.5 << "\n";
    dc.Flush();
    std::rewind(out);
    char text[256] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    std::string dump(text, n);
    // CPlain declares no runtime class of its own, so the dump gives the name of its base.
    EXPECT_EQ(dump.rfind("a CObject at ", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n42 2.5\n"), std::string::npos) << dump;
}

} // namespace
