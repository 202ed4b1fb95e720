// SPDX-License-Identifier: MIT
// Start-up: exec to the first frame presented on the server, and the peak
// resident size at that moment; for a target with a text menu bar also exec
// to the complete window (the frame and the titles on the server). The
// targets run interleaved, round by round.
#pragma once

#include "session.h"
#include "stats.h"

#include <vector>

namespace vbench {

struct StartupResult {
    std::string label;
    std::vector<double> ms;         // one per round; NaN for a failed run
    std::vector<double> completeMs; // to the complete window, for a target with text draws
    std::vector<double> hwmKb;
    // Per step, per good run: when its first call started and ended (ms
    // after exec), the time in all its calls (ms), and how many calls.
    std::vector<double> stepStartMs[kStepCount], stepEndMs[kStepCount];
    std::vector<double> stepTotalMs[kStepCount], stepCalls[kStepCount];
    int failed = 0;
    std::string lastError;
};

// Runs each target `runs` times (plus `warmups` unrecorded runs first, which
// fill the shader cache), rotating the order every round.
std::vector<StartupResult> measure_startup(Session& s, const std::vector<Target>& targets, int runs,
                                           int warmups);

// Where the start-up time goes: a Markdown table of the steps the frame-log
// library of `system` times, by target.
void print_steps(const std::vector<StartupResult>& results, System system);

} // namespace vbench
