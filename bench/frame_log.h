// SPDX-License-Identifier: MIT
// The frame log the preload library writes into a shared file and the driver
// reads while the program runs: when each frame was presented and the cube
// angles it was drawn with, and when the start-up steps happened and how
// long their calls took. Plain data, no pointers, one writer.
#pragma once

#include <atomic>
#include <cstdint>

namespace vbench {

struct FrameRecord {
    std::int64_t ns = 0;       // CLOCK_MONOTONIC, after the swap or flush returned
    std::int64_t renderNs = 0; // from the frame's first glClear to then
    double angleX = 0.0, angleZ = 0.0;
    int width = 0, height = 0; // the last glViewport before it: the view's size
};

// The calls of a start-up that the library times, in the order a program
// usually makes them.
enum Step : int {
    kLoaded,        // the library's constructor: the executable and its libraries are loaded
    kOpenDisplay,   // XOpenDisplay
    kCreateWindow,  // XCreateWindow
    kFontconfig,    // FcInit, FcInitLoadConfigAndFonts (fontconfig reads its setup and cache)
    kGlxConfigs,    // glXChooseFBConfig, glXGetFBConfigs (the first loads the GL driver)
    kGlxAttribs,    // glXGetFBConfigAttrib
    kCreateContext, // glXCreateNewContext, glXCreateContext
    kMakeCurrent,   // glXMakeContextCurrent, glXMakeCurrent
    kFonts,         // XftFontOpenName, XftFontOpenPattern
    kMapWindow,     // XMapWindow, XMapRaised, XMapSubwindows
    kFirstClear,    // glClear
    kText,          // XftDrawStringUtf8 (the menu titles)
    kSwap,          // glXSwapBuffers, eglSwapBuffers (glFlush presents on X11 but is not timed)
    kFrameSync,     // a start-up run's wait for the server to have the first frame
    kStepCount
};

struct StepStat {
    std::int64_t firstStartNs = 0, firstEndNs = 0; // the first call
    std::int64_t totalNs = 0;                      // in all calls
    std::uint32_t calls = 0;
};

struct FrameLog {
    static constexpr std::uint32_t kCapacity = 1u << 15; // wraps; count goes on
    std::int64_t execNs = 0;          // written by the driver's child just before exec
    std::int64_t firstFrameNs = 0;    // first frame, synced to the X server
    std::int64_t firstFrameHwmKb = 0; // VmHWM at that moment
    // The window complete: the first frame and the menu titles (the
    // VBENCH_COMPLETE_AT-th text draw) both on the server.
    std::int64_t completeNs = 0;
    std::atomic<std::uint32_t> count{0};
    StepStat steps[kStepCount];
    FrameRecord frames[kCapacity];

    const FrameRecord& at(std::uint32_t i) const { return frames[i % kCapacity]; }
};

// The environment variables the preload library reads.
constexpr const char* kLogEnv = "VBENCH_FRAME_LOG";      // path of the shared file
constexpr const char* kExitEnv = "VBENCH_EXIT_AT_FIRST"; // "1": end at the first frame
// With kExitEnv: N > 0 = end only once the window is complete (after N text draws).
constexpr const char* kCompleteEnv = "VBENCH_COMPLETE_AT";

std::int64_t now_ns();

} // namespace vbench
