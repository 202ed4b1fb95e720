// SPDX-License-Identifier: MIT
// The framework's own cost, with no OpenGL: an X event through the layer's
// queue, the framework's window procedure and a view's message map to its
// handler (which runs the default handling, as the programs' handlers do) and
// back; and a paint: invalidate, WM_PAINT, paint context, handler. The floor
// for the event is the bare program's loop over the same event (XNextEvent,
// then XPending to see that nothing more came), for the paint its loop's
// XPending alone: the framework's own cost is what ours takes beyond it.
// Heap allocations are counted by replacing the global operator new; a
// running program must make none per message.
//
// Times are processor time. Prints Google Benchmark's report on stderr and
// the result rows, in the driver's Markdown table format, on stdout. Needs
// DISPLAY.
#include <benchmark/benchmark.h>

#include "framework/afxwin.h"
#include "internal.h"
#include "x11/x11.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// The replacements pair malloc with free by design; GCC takes free in a
// replacement operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Out of memory in a benchmark ends it; nothing here expects to recover.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    std::abort();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#pragma GCC diagnostic pop

namespace {

// A view like the programs' views: a paint handler and a mouse handler in its
// map, each ending in the default handling.
class CBenchView : public CView {
public:
    CBenchView() { m_bAutoDelete = FALSE; }
    long m_nMoves = 0, m_nPaints = 0;

protected:
    void OnDraw(CDC*) override {}
    void OnPaint() {
        CPaintDC dc(this);
        ++m_nPaints;
    }
    void OnMouseMove(UINT nFlags, CPoint point) {
        ++m_nMoves;
        CView::OnMouseMove(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchView, CView)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// The frame is a plain framework window; the view fills it.
struct Windows {
    CWnd frame;
    CBenchView view;
    bool ok = false;

    Windows() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &AfxWndProc;
        wc.lpszClassName = "BenchFrame";
        ::RegisterClass(&wc);
        RECT r{0, 0, 320, 240};
        ok = frame.CreateEx(0, "BenchFrame", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                            nullptr) &&
             view.Create(nullptr, "", WS_VISIBLE, r, &frame, 1);
        if (ok) {
            frame.ShowWindow(SW_SHOW);
            pump();
        }
    }
    // Handles whatever is queued, paints included.
    static void pump() {
        XSync(plat::x11::display(), False);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
};

Windows* g_windows = nullptr;

void report_allocations(benchmark::State& state, long before) {
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// A pointer motion in the view, as the server would send it.
XEvent motion_event(CWnd& view) {
    Display* dpy = plat::x11::display();
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.display = dpy;
    ev.xmotion.window = plat::x11::xwindow(view.GetSafeHwnd());
    ev.xmotion.root = DefaultRootWindow(dpy);
    ev.xmotion.same_screen = True;
    ev.xmotion.y = 100;
    return ev;
}

// One X pointer motion, already read from the server, to the view's handler.
void BM_XEventToHandler(benchmark::State& state) {
    CBenchView& view = g_windows->view;
    Display* dpy = plat::x11::display();
    XEvent ev = motion_event(view);
    const long moves = view.m_nMoves;
    const long before = g_allocations.load();
    int x = 0;
    for (auto _ : state) {
        ev.xmotion.x = 10 + (x++ & 63);
        XPutBackEvent(dpy, &ev);
        MSG msg;
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    report_allocations(state, before);
    if (view.m_nMoves - moves != static_cast<long>(state.iterations()))
        state.SkipWithError("not every X event reached the handler");
}

// The same X event through the bare program's loop: the floor.
void BM_BareXlibEvent(benchmark::State& state) {
    Display* dpy = plat::x11::display();
    XEvent ev = motion_event(g_windows->view);
    long handled = 0;
    for (auto _ : state) {
        ev.xmotion.x = 10 + static_cast<int>(handled & 63);
        XPutBackEvent(dpy, &ev);
        do {
            XEvent e;
            XNextEvent(dpy, &e);
            handled += e.type == MotionNotify ? 1 : 0;
        } while (XPending(dpy) > 0);
    }
    if (handled != static_cast<long>(state.iterations()))
        state.SkipWithError("not every X event came back");
}

// The bare program's loop between paints: XPending finds nothing more.
void BM_BareXlibPending(benchmark::State& state) {
    Display* dpy = plat::x11::display();
    for (auto _ : state)
        benchmark::DoNotOptimize(XPending(dpy));
}

// An invalidation to the paint handler, through the paint context.
void BM_Paint(benchmark::State& state) {
    CBenchView& view = g_windows->view;
    const long paints = view.m_nPaints;
    const long before = g_allocations.load();
    for (auto _ : state) {
        view.Invalidate(FALSE);
        MSG msg;
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    report_allocations(state, before);
    if (view.m_nPaints - paints != static_cast<long>(state.iterations()))
        state.SkipWithError("not every invalidation reached the paint handler");
}

BENCHMARK(BM_BareXlibEvent);
BENCHMARK(BM_BareXlibPending);
BENCHMARK(BM_XEventToHandler);
BENCHMARK(BM_Paint);

// Google Benchmark's usual report, on stderr; the runs kept for the rows.
class Collector : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    std::vector<Run> runs;
    void ReportRuns(const std::vector<Run>& report) override {
        ConsoleReporter::ReportRuns(report);
        runs.insert(runs.end(), report.begin(), report.end());
    }
};

struct Result {
    bool ok = false;
    std::string error;
    double us = 0, allocations = 0;
};

Result result_of(const benchmark::BenchmarkReporter::Run& run) {
    Result r;
    r.ok = !run.error_occurred;
    r.error = run.error_message;
    // Processor time: wall time also counts the waits for a busy machine.
    r.us = run.GetAdjustedCPUTime() * 1e-3; // the time unit is ns
    auto found = run.counters.find("allocations");
    r.allocations = found == run.counters.end() ? 0 : found->second.value;
    return r;
}

// One row: ours, the floor (if any), and the target on what ours adds to it.
void print_row(const char* what, const Result& ours, const Result* floor) {
    if (!ours.ok || (floor && !floor->ok)) {
        std::printf("| %s | - | - | - | < 1 us own, no allocation | **no**: %s |\n", what,
                    (!ours.ok ? ours.error : floor->error).c_str());
        return;
    }
    const double own = ours.us - (floor ? floor->us : 0);
    const bool met = own < 1.0 && ours.allocations == 0;
    char floorText[32] = "-", ratio[32] = "-";
    if (floor) {
        std::snprintf(floorText, sizeof floorText, "%.2f us", floor->us);
        std::snprintf(ratio, sizeof ratio, "%.3f", ours.us / floor->us);
    }
    std::printf("| %s | %.2f us (own %.2f), %.2f allocations | %s | %s | < 1 us own, no "
                "allocation | %s |\n",
                what, ours.us, own, ours.allocations, floorText, ratio, met ? "yes" : "**no**");
}

} // namespace

int main(int argc, char** argv) {
    // Medians of repetitions, ours and the floors in random turns: the
    // machine's other load comes and goes.
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=9"),
                            const_cast<char*>("--benchmark_min_time=0.1"),
                            const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                            const_cast<char*>("--benchmark_report_aggregates_only=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!PlatformOpenDisplay("framework_bench"))
        return 1;
    Windows windows;
    if (!windows.ok) {
        std::fprintf(stderr, "framework_bench: cannot create the windows\n");
        return 1;
    }
    g_windows = &windows;
    Collector collector(benchmark::ConsoleReporter::OO_Tabular);
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::map<std::string, Result> results;
    for (const auto& run : collector.runs)
        if (run.aggregate_name == "median")
            results[run.run_name.str()] = result_of(run);
    print_row("framework: X event to handler and back (WM_MOUSEMOVE)",
              results["BM_XEventToHandler"], &results["BM_BareXlibEvent"]);
    print_row("framework: invalidation to paint handler and back (WM_PAINT, no OpenGL)",
              results["BM_Paint"], &results["BM_BareXlibPending"]);
    g_windows = nullptr;
    return 0;
}
