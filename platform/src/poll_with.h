// SPDX-License-Identifier: MIT
// The one wait of both backends: their connection and the other sources the
// core serves (core/wait_sources.cpp) polled together, so no second loop runs.
#pragma once

#include <poll.h>

#include <cerrno>
#include <span>
#include <vector>

namespace plat {

enum class PollResult { kConnection, kOther, kTimeout, kError };

// Waits for `fd` to be readable, one of `also` to show an event (its revents
// are set) or timeoutMs (-1: no limit). EINTR restarts the wait.
inline PollResult poll_with(int fd, std::span<pollfd> also, int timeoutMs) {
    if (also.empty()) {
        pollfd p{fd, POLLIN, 0};
        int n;
        while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        return n < 0 ? PollResult::kError : n == 0 ? PollResult::kTimeout : PollResult::kConnection;
    }
    std::vector<pollfd> fds;
    fds.reserve(also.size() + 1);
    fds.push_back({fd, POLLIN, 0});
    fds.insert(fds.end(), also.begin(), also.end());
    int n;
    while ((n = poll(fds.data(), fds.size(), timeoutMs)) < 0 && errno == EINTR) {
    }
    if (n < 0)
        return PollResult::kError;
    bool other = false;
    for (size_t i = 0; i < also.size(); ++i) {
        also[i].revents = fds[i + 1].revents;
        other = other || also[i].revents != 0;
    }
    return n == 0 ? PollResult::kTimeout : other ? PollResult::kOther : PollResult::kConnection;
}

} // namespace plat
