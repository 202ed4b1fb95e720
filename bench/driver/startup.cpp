#include "startup.h"

#include <cstdio>

namespace vbench {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);

void run_once(Session& s, const Target& t, StartupResult* into) {
    auto r = s.start(t, true);
    bool drew = r->waitFirstFrame(kStartLimit);
    r->waitExit(std::chrono::seconds(5));
    FrameLog& log = r->frames().log();
    if (!into)
        return;
    if (!drew || log.firstFrameNs == 0 || log.execNs == 0) {
        ++into->failed;
        into->lastError = r->lastError();
        return;
    }
    into->ms.push_back(static_cast<double>(log.firstFrameNs - log.execNs) / 1e6);
    into->hwmKb.push_back(static_cast<double>(log.firstFrameHwmKb));
}

} // namespace

std::vector<StartupResult> measure_startup(Session& s, const std::vector<Target>& targets, int runs,
                                           int warmups) {
    std::vector<StartupResult> out(targets.size());
    for (int w = 0; w < warmups; ++w)
        for (const Target& t : targets)
            run_once(s, t, nullptr);
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < targets.size(); ++k) {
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

} // namespace vbench
