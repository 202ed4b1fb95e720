// SPDX-License-Identifier: MIT
#include "drag.h"

#include "stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vbench {

namespace {

constexpr std::int64_t kMs = 1000000;

struct Angles {
    double x = 0, z = 0;
    bool operator==(const Angles&) const = default;
};

// Reads only the newest record. Before any frame it gives (0, 0), which drag then takes as the
// angles it starts from.
Angles last_angles(FrameLogFile& log) {
    std::uint32_t n = log.count();
    if (n == 0)
        return {};
    const FrameRecord& f = log.log().at(n - 1);
    return {f.angleX, f.angleZ};
}

// The frames presented in (from, to]: how many, the median of their render
// times, and the median time from one swap returning to the next frame's
// glClear (the loop between frames: input, paint dispatch, waiting).
struct FrameSummary {
    int count = 0;
    double renderMs = 0, betweenMs = 0;
};

// A record's ns is when its swap returned, so ns - renderNs is its glClear. With swaps returning
// at 10 ms and 12.5 ms and a renderNs of 1.5 ms for the second, that frame adds 1.5 to render and
// 12.5 - 1.5 - 10 = 1 to between.
FrameSummary frames_between(FrameLogFile& log, std::uint32_t first, std::int64_t from,
                            std::int64_t to) {
    std::vector<double> render, between;
    FrameSummary out;
    std::int64_t previous = 0;
    for (std::uint32_t i = first; i < log.count(); ++i) {
        const FrameRecord& f = log.log().at(i);
        if (f.ns <= from || f.ns > to)
            continue;
        render.push_back(static_cast<double>(f.renderNs) / 1e6);
        // 0 means no earlier frame in the interval: the first one counted has no gap before it, so
        // n frames give n - 1 gaps.
        if (previous)
            between.push_back(static_cast<double>(f.ns - f.renderNs - previous) / 1e6);
        previous = f.ns;
        ++out.count;
    }
    out.renderMs = spread(render).median;
    out.betweenMs = spread(between).median;
    return out;
}

// Time on a processor of all of a process's threads, from the scheduler.
std::int64_t cpu_ns(pid_t pid) {
    std::int64_t total = 0;
    std::error_code ec;
    // The first number in schedstat is the thread's time on a processor in nanoseconds. With ec, a
    // missing process gives an empty range and a total of 0, not an exception.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    return total;
}

} // namespace

DragResult drag(Session& s, Running& r, int moves, std::int64_t intervalNs) {
    DragResult out;
    Desk& desk = s.desk();
    FrameLogFile& log = r.frames();
    XRect v = desk.viewRect(r);
    int x = v.x + 20, y = v.y + 20;
    desk.moveTo(x, y);
    desk.button(true);
    sleep_ms(30);
    // Read once the press has settled: the final angles are counted from here, and records before
    // first are left out of the search and the summary.
    const Angles start = last_angles(log);
    const std::uint32_t first = log.count();

    // Right, down, left, up by one step less, then one step right: each move
    // of 2 pixels turns the cube by 1 degree, so the last frame is (+1, +1).
    const int leg = moves / 4;
    // With 2000 moves the legs are 500, 500, 500, 499 and 1 steps, which leaves one step right and
    // one down. The sum comes out so only when moves is a multiple of 4.
    struct Leg {
        int n, dx, dy;
    } legs[] = {{leg, 2, 0}, {leg, 0, 2}, {leg, -2, 0}, {moves - 3 * leg - 1, 0, -2}, {1, 2, 0}};
    const Angles final{start.x + 1, start.z + 1};

    const std::int64_t t0 = now_ns();
    std::int64_t tLast = t0;
    int sent = 0;
    for (const Leg& l : legs)
        for (int i = 0; i < l.n; ++i) {
            // Each deadline is counted from t0 and not from the move before, so a late wake-up
            // does not delay the moves after it: at 1 ms, move 1500 is due at t0 + 1.5 s.
            sleep_until(t0 + sent * intervalNs);
            x += l.dx;
            y += l.dy;
            // Before the request leaves: the program may draw before the clock is read after.
            tLast = now_ns();
            desk.move(x, y);
            ++sent;
        }

    // The frame that shows the final angles, presented after the last move.
    std::int64_t shown = 0;
    std::uint32_t seen = first;
    // seen keeps its place between polls, so no record is compared twice. After 3 s without a
    // match the drag counts as failed.
    while (!shown && now_ns() < tLast + 3000 * kMs) {
        for (; seen < log.count(); ++seen) {
            const FrameRecord& f = log.log().at(seen);
            if (f.ns > tLast && Angles{f.angleX, f.angleZ} == final) {
                shown = f.ns;
                break;
            }
        }
        if (!shown)
            sleep_ms(1);
    }
    desk.button(false);
    // The interval ends at tLast, so the final frame waited for above does not count towards fps.
    // These figures are filled even when ok stays false.
    FrameSummary frames = frames_between(log, first, t0, tLast);
    out.renderMs = frames.renderMs;
    out.betweenMs = frames.betweenMs;
    out.fps = static_cast<double>(frames.count) / (static_cast<double>(tLast - t0) / 1e9);
    if (!shown) {
        Angles now = last_angles(log);
        out.problem = "no frame with the final angles (last frame: " + std::to_string(now.x) +
                      ", " + std::to_string(now.z) + ")";
        return out;
    }
    out.latencyMs = static_cast<double>(shown - tLast) / 1e6;
    out.ok = true;
    return out;
}

FrameCost frame_cost(Session& s, Running& r, int durationMs, std::int64_t intervalNs) {
    Desk& desk = s.desk();
    FrameLogFile& log = r.frames();
    XRect v = desk.viewRect(r);
    const int x = v.x + v.width / 2, y = v.y + v.height / 2;
    desk.moveTo(x, y);
    desk.button(true);
    sleep_ms(20);
    const std::int64_t end = now_ns() + std::int64_t{durationMs} * kMs;
    const std::uint32_t first = log.count();
    const std::int64_t program0 = cpu_ns(r.pid()), server0 = cpu_ns(desk.serverPid());
    for (int i = 0;; ++i) {
        // 200 ms at 500000 ns gives i from 0 to 399, so 400 moves, the last due half a millisecond
        // before end.
        std::int64_t t = end - std::int64_t{durationMs} * kMs + i * intervalNs;
        if (t >= end)
            break;
        sleep_until(t);
        // The pointer rests at x, so the first move must go to x + 2; a move to x would cover no
        // distance.
        desk.move(i % 2 ? x : x + 2, y);
    }
    // The last frame the moves asked for.
    sleep_ms(30);
    const std::int64_t program = cpu_ns(r.pid()) - program0,
                       server = cpu_ns(desk.serverPid()) - server0;
    const std::uint32_t frames = log.count() - first;
    desk.button(false);
    sleep_ms(10);
    FrameCost out;
    if (frames == 0)
        return out;
    // The 30 ms of settling are in the divisor because their frames are in the count: 460 frames
    // over 230 ms are 2000 fps.
    out.fps = frames / (static_cast<double>(durationMs + 30) / 1e3);
    out.programMs = static_cast<double>(program) / 1e6 / frames;
    out.serverMs = static_cast<double>(server) / 1e6 / frames;
    out.totalMs = out.programMs + out.serverMs;
    return out;
}

bool set_view_size(Session& s, Running& r, int width, int height) {
    Desk& desk = s.desk();
    XRect top = desk.rect(r.topLevel()), v = desk.viewRect(r);
    if (v.width == width && v.height == height)
        return true;
    const std::uint32_t before = r.frames().count();
    // What surrounds the view is taken to keep its size: a 640x505 window with a 640x480 view is
    // asked for 1280x985 to get a view of 1280x960.
    desk.resize(r.topLevel(), width + (top.width - v.width), height + (top.height - v.height));
    bool sized = testsupport::XDriver::waitUntil(
        [&] {
            XRect now = desk.viewRect(r);
            return now.width == width && now.height == height;
        },
        std::chrono::seconds(5));
    if (!sized)
        return false;
    return testsupport::XDriver::waitUntil([&] { return r.frames().count() > before; },
                                           std::chrono::seconds(5));
}

void place(Session& s, Running& r, int x, int y) {
    s.desk().place(r.topLevel(), x, y);
}

} // namespace vbench
