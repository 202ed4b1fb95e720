// SPDX-License-Identifier: MIT
#include "frame_log.h"

#include <ctime>

namespace vbench {

// Gives monotonic time in nanoseconds: 2 s and 5 ns become 2000000005.
std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

} // namespace vbench
