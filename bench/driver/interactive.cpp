// SPDX-License-Identifier: MIT
#include "interactive.h"

#include "drag.h"
#include "stats.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace vbench {

namespace {

// Index 0 is ours and any other index the bare program, the same order as in the two-element
// arrays below. The pair owns both processes, so leaving its scope ends them.
struct Pair {
    std::unique_ptr<Running> ours, bare;
    Running& operator[](int i) { return i == 0 ? *ours : *bare; }
};

// Both programs are started before either is waited for. On failure they stay in p, and its
// destructor ends whatever was started.
bool start_pair(Session& s, const Target& ours, const Target& bare, Pair& p) {
    p.ours = s.start(ours, false, 0);
    p.bare = s.start(bare, false, 1);
    for (int i = 0; i < 2; ++i) {
        // Windows are looked for only after a first frame. findWindows also gives the Running the
        // desk it later needs to close its window.
        const char* problem = !p[i].waitFirstFrame(std::chrono::seconds(20)) ? "drew nothing"
                              : !p[i].findWindows(s.desk())                  ? "has no window"
                                                                             : nullptr;
        if (problem) {
            std::fprintf(stderr, "bench: %s %s: %s\n", p[i].target().label.c_str(), problem,
                         p[i].lastError().c_str());
            return false;
        }
    }
    // Side by side, never overlapping: a covered window would cost less to show.
    place(s, p[0], 0, 0);
    // 1400 leaves 120 pixels beyond the widest view in the size list of interactive_rows, 1280,
    // for what surrounds it.
    place(s, p[1], 1400, 0);
    sleep_ms(100);
    return true;
}

std::string size_text(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Frame costs of both at their current size, measured in turns; [0] ours, [1] bare.
struct Costs {
    std::vector<double> total[2], program[2], server[2], fps[2];
};

Costs frame_costs(Session& s, Pair& p, const InteractivePlan& plan) {
    Costs c;
    for (int round = 0; round < plan.frameCostRounds; ++round)
        for (int k = 0; k < 2; ++k) {
            // The order swaps each round: ours then bare in round 0, bare then ours in round 1. A
            // slow drift of the machine's load then falls on both alike. One frame_cost at 200 ms
            // takes about 260 ms with its pauses, so 15 rounds of two take about 8 s.
            int i = (k + round) % 2;
            FrameCost f = frame_cost(s, p[i], plan.frameCostMs, plan.frameInputIntervalNs);
            c.total[i].push_back(f.totalMs);
            c.program[i].push_back(f.programMs);
            c.server[i].push_back(f.serverMs);
            c.fps[i].push_back(f.fps);
        }
    return c;
}

// One line of the split table: where a frame's processor time is spent.
std::string split_row(const std::string& size, const Costs& c) {
    char line[256];
    // The columns must keep the order of the header that interactive_rows writes. Each median is
    // taken on its own, so program and server need not add up to the median of the totals.
    std::snprintf(line, sizeof line, "| %s | %.3f | %.3f | %.0f | %.3f | %.3f | %.0f |\n",
                  size.c_str(), spread(c.program[0]).median, spread(c.server[0]).median,
                  spread(c.fps[0]).median, spread(c.program[1]).median, spread(c.server[1]).median,
                  spread(c.fps[1]).median);
    return line;
}

} // namespace

void interactive_rows(Table& t, Session& s, const Target& ours, const Target& bare,
                      const InteractivePlan& plan, std::string& split) {
    const std::string server = s.desk().serverName();
    // Assigned, not appended: whatever split held is dropped, and it has its header even if the
    // function returns early.
    split = "\n| CPU per frame, ms (median) | ours: program | ours: " + server +
            " | ours: fps | bare: program | bare: " + server +
            " | bare: fps |\n|---|---|---|---|---|---|---|\n";
    // A drag draws the cube in states the first frame did not: compile their
    // shaders into the cache first, in processes of their own, or the first
    // program to meet them would pay in time and in peak memory.
    {
        // The inner scope ends the warm-up processes before the measured pair starts. Their drag
        // results are dropped, and a failed start is passed over here because the start below
        // reports it.
        Pair warm;
        if (start_pair(s, ours, bare, warm))
            for (int i = 0; i < 2; ++i)
                drag(s, warm[i], 200, plan.dragIntervalNs);
    }
    Pair p;
    if (!start_pair(s, ours, bare, p)) {
        t.missing("drag, memory and frame cost", ours.label + " or the bare cube did not start");
        return;
    }
    if (plan.viewSize && (!set_view_size(s, p[0], plan.viewSize->first, plan.viewSize->second) ||
                          !set_view_size(s, p[1], plan.viewSize->first, plan.viewSize->second))) {
        t.missing("drag, memory and frame cost", "the windows did not take the size");
        return;
    }
    XRect start = s.desk().viewRect(p[0]);

    std::fprintf(stderr, "bench: drag, %d x %d moves each\n", plan.drags, plan.dragMoves);
    std::vector<double> fps[2], latency[2], render[2], between[2];
    for (int round = 0; round < plan.drags; ++round)
        for (int k = 0; k < 2; ++k) {
            int i = (k + round) % 2;
            DragResult r = drag(s, p[i], plan.dragMoves, plan.dragIntervalNs);
            if (!r.ok) {
                std::fprintf(stderr, "bench: drag on %s: %s\n", p[i].target().label.c_str(),
                             r.problem.c_str());
                // drag fills fps and the render times even when the final frame never came, so all
                // four are overwritten. Pushing NaN keeps entry n of both programs in the same
                // round.
                r.fps = r.latencyMs = r.renderMs = r.betweenMs = std::nan("");
            }
            fps[i].push_back(r.fps);
            latency[i].push_back(r.latencyMs);
            render[i].push_back(r.renderMs);
            between[i].push_back(r.betweenMs);
        }
    // Measured before the size loop, while the windows still have the size of the drags.
    const Costs cost = frame_costs(s, p, plan);
    split += split_row(size_text(start.width, start.height), cost);
    const std::string at = " (" + size_text(start.width, start.height) + ")";
    t.ratio("frames per second during a drag" + at, fps[0], fps[1], "fps", 0.95, true);
    // One frame: the bare program's time from glClear to the swap returning.
    const double frame = spread(render[1]).median;
    char target[64];
    // The limit moves with the bare program: a median frame of 0.80 ms there gives a limit of 1.80
    // ms.
    std::snprintf(target, sizeof target, "<= %.2f ms (bare frame %.2f + 1)", frame + 1, frame);
    t.bound("last move to final frame" + at, spread(latency[0]), spread(latency[1]), "ms",
            frame + 1, target);
    t.info("drag: from a swap to the next frame's glClear" + at, between[0], between[1], "ms");
    t.info("drag: from a frame's glClear to its swap" + at, render[0], render[1], "ms");
    // VmHWM is a high-water mark that does not fall when memory is freed, so it is read before the
    // loop below, where larger views could raise it.
    t.ratio("peak RSS after the drags", {static_cast<double>(p[0].peakRssKb())},
            {static_cast<double>(p[1].peakRssKb())}, "kB", 1.05);
    t.ratio("CPU per frame" + at, cost.total[0], cost.total[1], "ms", 1.05);

    // From 4096 to 1228800 pixels, a factor of 300, so that costs that grow with the area can be
    // told from those that do not.
    const int sizes[][2] = {{64, 64}, {160, 120}, {320, 240}, {640, 480}, {1280, 960}};
    for (const auto& sz : sizes) {
        const std::string name = "CPU per frame at " + size_text(sz[0], sz[1]);
        std::fprintf(stderr, "bench: %s\n", name.c_str());
        // If ours does not take the size, the bare window is not asked. The row is marked missing
        // and the next size is still tried, since set_view_size works from the current rectangles.
        if (!set_view_size(s, p[0], sz[0], sz[1]) || !set_view_size(s, p[1], sz[0], sz[1])) {
            t.missing(name, "the windows did not take the size");
            continue;
        }
        const Costs c = frame_costs(s, p, plan);
        split += split_row(size_text(sz[0], sz[1]), c);
        t.ratio(name, c.total[0], c.total[1], "ms", 1.05);
    }
}

} // namespace vbench
