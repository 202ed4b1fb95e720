// SPDX-License-Identifier: MIT
#include "startup.h"

#include <cmath>
#include <cstdio>

namespace vbench {

namespace {

// Times program starts from the timestamps in each run's frame log. measure_startup goes through
// the targets round by round, and run_once starts one, waits for it, and appends its times,
// relative to exec, to that target's StartupResult. print_steps then reduces the collected vectors
// to medians, with step_name choosing the row labels for the display system. Warm-up runs take the
// same path but record nothing.
constexpr auto kStartLimit = std::chrono::seconds(20);

// A null into marks a warm-up: the program runs in full, but neither its times nor a failure is
// kept.
void run_once(Session& s, const Target& t, StartupResult* into) {
    auto r = s.start(t, true);
    bool drew = r->waitFirstFrame(kStartLimit);
    // Gives the program up to 5 seconds to end before its log is read.
    r->waitExit(std::chrono::seconds(5));
    FrameLog& log = r->frames().log();
    if (!into)
        return;
    // A target without text draws counts as complete as soon as it has its first frame.
    const bool complete = t.textDraws == 0 || log.completeNs != 0;
    if (!drew || log.firstFrameNs == 0 || log.execNs == 0 || !complete) {
        ++into->failed;
        into->lastError = drew && !complete ? "the menu titles were never drawn" : r->lastError();
        // A failed run still takes a place in these three vectors, so index i stays round i and
        // Table::ratio can pair two targets by round. spread drops the NaN later.
        into->ms.push_back(std::nan(""));
        into->completeMs.push_back(std::nan(""));
        into->hwmKb.push_back(std::nan(""));
        return;
    }
    // Nanoseconds to milliseconds: exec at 5,000,000 and the first frame at 47,500,000 give 42.5.
    into->ms.push_back(static_cast<double>(log.firstFrameNs - log.execNs) / 1e6);
    into->completeMs.push_back(t.textDraws ? static_cast<double>(log.completeNs - log.execNs) / 1e6
                                           : std::nan(""));
    into->hwmKb.push_back(static_cast<double>(log.firstFrameHwmKb));
    for (int i = 0; i < kStepCount; ++i) {
        const StepStat& st = log.steps[i];
        // A step that was not called adds no entry, so the step vectors can be shorter than ms and
        // their indices are not round numbers.
        if (st.calls == 0)
            continue;
        into->stepStartMs[i].push_back(static_cast<double>(st.firstStartNs - log.execNs) / 1e6);
        into->stepEndMs[i].push_back(static_cast<double>(st.firstEndNs - log.execNs) / 1e6);
        into->stepTotalMs[i].push_back(static_cast<double>(st.totalNs) / 1e6);
        into->stepCalls[i].push_back(st.calls);
    }
}

// Each library's names for its steps; null: not timed there.
const char* step_name(System system, int step) {
    // Both tables are indexed by the same step number as log.steps, so a name's position matters.
    // A null entry makes print_steps leave the row out.
    static const char* const wayland[kStepCount] = {
        "executable and libraries loaded",
        "wl_display_connect",
        "wl_egl_window_create",
        nullptr,
        "eglInitialize (loads the GL driver)",
        "eglGetConfigAttrib",
        "eglCreateContext",
        "eglMakeCurrent",
        nullptr,
        nullptr,
        "glClear",
        nullptr,
        "eglSwapBuffers",
        "round trip after the first swap",
    };
    static const char* const x11[kStepCount] = {
        "executable and libraries loaded",
        "XOpenDisplay",
        "XCreateWindow",
        "FcInit (fontconfig)",
        "glXChooseFBConfig, glXGetFBConfigs",
        "glXGetFBConfigAttrib",
        "glXCreateNewContext",
        "glXMakeContextCurrent",
        "Xft fonts opened",
        "XMapWindow",
        "glClear",
        "XftDrawStringUtf8 (menu titles)",
        "glXSwapBuffers",
        "XSync after the first frame",
    };
    return (system == System::Wayland ? wayland : x11)[step];
}

} // namespace

std::vector<StartupResult> measure_startup(Session& s, const std::vector<Target>& targets, int runs,
                                           int warmups) {
    // Results keep the order of targets, whatever order the runs take; startup_rows relies on this
    // when it indexes them.
    std::vector<StartupResult> out(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        out[i].label = targets[i].label;
    for (int w = 0; w < warmups; ++w)
        for (const Target& t : targets)
            run_once(s, t, nullptr);
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < targets.size(); ++k) {
            // Each round starts one target later, so that none always follows the same idle gap or
            // goes first. With three targets, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0.
            size_t i = (k + static_cast<size_t>(round)) % targets.size();
            run_once(s, targets[i], &out[i]);
            // Let the server finish with the last client before the next starts.
            sleep_ms(20);
        }
        std::fprintf(stderr, "\rbench: start-up round %d of %d", round + 1, runs);
    }
    std::fprintf(stderr, "\n");
    return out;
}

void print_steps(const std::vector<StartupResult>& results, System system) {
    std::printf("\n| start-up step: first call from-to (ms after exec); [time in all its calls, "
                "calls]");
    for (const auto& r : results)
        std::printf(" | %s", r.label.c_str());
    std::printf(" |\n|---");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("|---");
    std::printf("|\n");
    for (int step = 0; step < kStepCount; ++step) {
        if (!step_name(system, step))
            continue;
        std::printf("| %s", step_name(system, step));
        for (const auto& r : results) {
            // No good run of this target called the step.
            if (r.stepEndMs[step].empty()) {
                std::printf(" | -");
                continue;
            }
            // Each figure is a median of its own, so the from and to shown need not come from the
            // same run.
            std::printf(" | %.1f-%.1f [%.1f, %.0f]", spread(r.stepStartMs[step]).median,
                        spread(r.stepEndMs[step]).median, spread(r.stepTotalMs[step]).median,
                        spread(r.stepCalls[step]).median);
        }
        std::printf(" |\n");
    }
    std::printf(system == System::Wayland ? "| first frame taken by the compositor"
                                          : "| first frame on the server");
    for (const auto& r : results)
        std::printf(" | %.1f", spread(r.ms).median);
    std::printf(" |\n");
    // Only the X11 library sees the menu titles drawn.
    if (system == System::Wayland)
        return;
    std::printf("| window complete on the server");
    for (const auto& r : results) {
        Spread c = spread(r.completeMs);
        // No valid sample: the target draws no text, or all its runs failed.
        if (c.n == 0)
            std::printf(" | -");
        else
            std::printf(" | %.1f", c.median);
    }
    std::printf(" |\n");
}

} // namespace vbench
