// SPDX-License-Identifier: MIT
// What the preloaded frame-log libraries share, whichever window system the
// program draws with: the shared log, the timing of start-up calls, and what
// happens when a frame is presented. Each library adds the wrappers of its
// window system's calls (preload.cpp: Xlib and GLX; preload_wl.cpp: EGL on
// Wayland) and says how a frame is made sure to have reached the server.
#pragma once

#include "frame_log.h"

namespace vbench::preload {

// Waits until the display server has every request sent so far.
using Sync = void (*)(void* connection);

// The open log, null when the program was not started by the bench.
FrameLog* log();

// Times one call into its step; the first call's start and end are kept.
class Timed {
public:
    explicit Timed(Step step) : step_(step), start_(now_ns()) {}
    ~Timed();
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    Step step_;
    std::int64_t start_;
};

// A frame has been presented on `connection`: logged, or in a start-up run
// synced to the server, noted with the peak resident size, and the end.
void presented(Sync sync, void* connection);
// A text draw in a start-up run: the end once the window is complete.
void text_drawn(Sync sync, void* connection);

} // namespace vbench::preload

// Each wrapper calls the next definition of its own name, with its own type.
#define VBENCH_REAL(name)                                                                          \
    static const auto real = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_NEXT, #name))
#define VBENCH_EXPORT extern "C" __attribute__((visibility("default")))
