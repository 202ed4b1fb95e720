// SPDX-License-Identifier: MIT
#include "section.h"

#include <cstdio>

namespace vbench {

// Runs the config tool and parses its lines, starts a program once to learn its view's size, turns
// start-up samples into table rows, and reads the machine's load. The functions keep no state of
// their own; callers pass in the Session and the Table. startup_rows leaves the timing to
// measure_startup and also appends the raw results to steps, the form print_steps takes.
std::map<std::string, Format> read_formats(const std::string& tool) {
    std::map<std::string, Format> out;
    FILE* p = popen(tool.c_str(), "r");
    if (!p)
        return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char name[32], config[32], visual[32];
        int used = 0;
        // %n does not count towards the result, so 3 means three words were read. For "cube 0x21
        // 0x2f RGBA8" used is 15, where the description starts.
        if (std::sscanf(line, "%31s %31s %31s %n", name, config, visual, &used) == 3) {
            std::string rest = line + used;
            while (!rest.empty() && rest.back() == '\n')
                rest.pop_back();
            out[name] = {config, visual, rest};
        }
    }
    pclose(p);
    return out;
}

bool probe_view(Session& s, const Target& t, ViewSize& out,
                const std::function<void(Running&)>& inspect) {
    // Must not exit at the first frame: the window lookup and inspect need it running.
    auto r = s.start(t, false);
    if (!r->waitFirstFrame(std::chrono::seconds(20)) || !r->findWindows(s.desk())) {
        std::fprintf(stderr, "bench: %s did not show its window: %s\n", t.label.c_str(),
                     r->lastError().c_str());
        return false;
    }
    XRect v = s.desk().viewRect(*r);
    out = {v.width, v.height};
    if (inspect)
        inspect(*r);
    return true;
}

void startup_rows(Table& t, Session& s, const std::string& name, const Target* ours,
                  const Target& bare, const Target* bareText, int runs,
                  std::vector<StartupResult>& steps) {
    if (!ours) {
        t.missing("exec to first frame, " + name, "the program is not built yet");
        return;
    }
    // This order fixes the indices below: res[0] is ours, res[1] bare, and res[2] exists only with
    // bareText.
    std::vector<Target> targets = {*ours, bare};
    if (bareText)
        targets.push_back(*bareText);
    auto res = measure_startup(s, targets, runs, 2);
    steps.insert(steps.end(), res.begin(), res.end());
    for (const auto& r : res)
        if (r.failed)
            std::fprintf(stderr, "bench: %s: %d start-up runs failed: %s\n", r.label.c_str(),
                         r.failed, r.lastError.c_str());
    t.ratio("exec to first frame, " + name, res[0].ms, res[1].ms, "ms", 1.03);
    if (bareText)
        t.ratio("exec to the complete window (frame and menu titles), " + name +
                    " vs bare with text",
                res[0].completeMs, res[2].completeMs, "ms", 1.03);
    t.ratio("peak RSS at first frame, " + name, res[0].hwmKb, res[1].hwmKb, "kB", 1.05);
}

std::string load_average() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    double load = 0;
    bool ok = f && std::fscanf(f, "%lf", &load) == 1;
    if (f)
        std::fclose(f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", load);
    // A failed open or parse gives "?", not a false load of 0.00.
    return ok ? buf : "?";
}

} // namespace vbench
