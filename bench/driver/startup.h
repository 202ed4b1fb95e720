// Start-up: exec to the first frame presented on the server, and the peak
// resident size at that moment; the targets run interleaved, round by round.
#pragma once

#include "session.h"
#include "stats.h"

#include <vector>

namespace vbench {

struct StartupResult {
    std::vector<double> ms; // one per good run
    std::vector<double> hwmKb;
    int failed = 0;
    std::string lastError;
};

// Runs each target `runs` times (plus `warmups` unrecorded runs first, which
// fill the shader cache), rotating the order every round.
std::vector<StartupResult> measure_startup(Session& s, const std::vector<Target>& targets, int runs,
                                           int warmups);

} // namespace vbench
