// SPDX-License-Identifier: MIT
// A private virtual X server for tests: never a fixed display number, never
// the developer's DISPLAY. Started with -displayfd, killed by PID.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class Xvfb {
public:
    // extraArgs are appended, e.g. {"-extension", "GLX"} for a server without GLX.
    explicit Xvfb(std::vector<std::string> extraArgs = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; } // ":N"
    pid_t pid() const { return pid_; }
    void kill(); // ends the server now (SIGKILL) and reaps it

private:
    std::string display_;
    pid_t pid_ = -1;
};

// For a gtest main: starts one server for the whole test program and sets
// DISPLAY to it. Call from main() before RUN_ALL_TESTS; null if Xvfb failed.
Xvfb* StartSharedXvfb(std::vector<std::string> extraArgs = {});

} // namespace testsupport
