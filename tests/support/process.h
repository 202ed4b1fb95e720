// SPDX-License-Identifier: MIT
// Runs a program as a child for end-to-end tests: exit status, stderr, timing.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ChildResult {
    bool exited = false; // ended by exit(), not by a signal or timeout
    int status = -1;     // exit status when exited
    int signal = 0;      // terminating signal, if any
    bool coreDumped = false;
    bool timedOut = false; // killed because it ran past the limit
    std::string out, err;
    std::chrono::milliseconds elapsed{0};
};

// env: variables to set (an empty optional value unsets the variable).
class Child {
public:
    Child(std::vector<std::string> argv,
          std::map<std::string, std::optional<std::string>> env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    bool running();
    // Reads the output until `pred` holds for all of it so far; false once
    // the child has ended or the limit passed without that.
    bool waitOutput(const std::function<bool(const std::string&)>& pred,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits for the end (SIGKILL after the limit) and collects the output.
    ChildResult wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    std::chrono::steady_clock::time_point start_;
    bool done_ = false;
    ChildResult result_;
    // Reads what the pipes hold, waiting up to timeoutMs for output or for
    // endFd (if not -1) to poll readable.
    void drain(int timeoutMs, int endFd = -1);
};

ChildResult RunChild(std::vector<std::string> argv,
                     std::map<std::string, std::optional<std::string>> env = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace testsupport
