// SPDX-License-Identifier: MIT
// Starting a measured program with the frame-log library preloaded, and
// finding its window on the display system.
#pragma once

#include "desk.h"
#include "frame_log.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vbench {

// A shared file holding one FrameLog, mapped in the driver.
class FrameLogFile {
public:
    explicit FrameLogFile(const std::string& path);
    ~FrameLogFile();
    FrameLogFile(const FrameLogFile&) = delete;
    FrameLogFile& operator=(const FrameLogFile&) = delete;

    bool ok() const { return log_ != nullptr; }
    const std::string& path() const { return path_; }
    FrameLog& log() { return *log_; }
    void reset();
    std::uint32_t count() const { return log_->count.load(std::memory_order_acquire); }

private:
    std::string path_;
    FrameLog* log_ = nullptr;
};

// What to run: argv[0] is the executable; windowClass is the instance part of
// its WM_CLASS, or its app_id, by which its top-level window is found.
struct Target {
    std::string label;
    std::vector<std::string> argv;
    std::string windowClass;
    int textDraws = 0; // text draws that complete its window (the menu titles); 0 = none
};

class Running {
public:
    // exitAtFirst: the program ends itself at its first frame (start-up runs).
    // env: set (or, without a value, unset) for the program.
    Running(const Target& target, FrameLogFile& log, bool exitAtFirst, const std::string& preload,
            const std::string& stderrPath, const Environment& env);
    ~Running(); // closes the window, then kills what is left
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    const Target& target() const { return target_; }
    FrameLogFile& frames() { return log_; }
    // False if the program ended or drew nothing within the limit.
    bool waitFirstFrame(std::chrono::milliseconds limit);
    // Waits for the end; kills it after the limit. True if it ended by itself.
    bool waitExit(std::chrono::milliseconds limit);
    // The top-level window and the view (on X11 its largest mapped child, or
    // the top-level itself).
    bool findWindows(Desk& desk);
    WindowId topLevel() const { return top_; }
    WindowId view() const { return view_; }
    long peakRssKb() const;        // VmHWM now
    std::string lastError() const; // last line the program wrote on stderr

private:
    Target target_;
    FrameLogFile& log_;
    std::string stderrPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    WindowId top_ = 0, view_ = 0;
    Desk* desk_ = nullptr;
};

// Sleeps until the monotonic clock reaches ns.
void sleep_until(std::int64_t ns);
void sleep_ms(int ms);

} // namespace vbench
