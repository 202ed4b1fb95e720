// SPDX-License-Identifier: MIT
// Runs every measurement against the bare program and prints the table:
//   vbench [--runs N] [--drags N] [--calibrate] [--wayland | --wayland-only]
// Start-up and memory at the first frame: N interleaved runs of each program,
// its bare twin and the twin that also draws the menu titles (default 31).
// Drag, memory after it and frame cost per window size: ours and the bare
// cube side by side, in turns (N drags, 7).
// --calibrate measures a second bare program in place of ours: the ratios
// then show how far this machine's noise alone moves them.
// --wayland adds the Wayland section (wayland_section.cpp) after the X11 one;
// --wayland-only runs it alone.
#include "interactive.h"
#include "section.h"
#include "session.h"
#include "startup.h"
#include "table.h"
#include "wayland_section.h"

#include <X11/Xlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace vbench;

unsigned long visual_of(Display* dpy, ::Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) && a.visual ? a.visual->visualid : 0;
}

std::string hex(unsigned long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}

struct Size {
    int width = 640, height = 480;
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Starts a program once to learn its view's size and visual.
bool probe(Session& s, const Target& t, Size& size, unsigned long& visual) {
    ViewSize v;
    if (!probe_view(s, t, v, [&](Running& r) {
            visual = visual_of(s.x()->display(), static_cast<::Window>(r.view()));
        }))
        return false;
    size = {v.width, v.height};
    return true;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && value)
            o.runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--drags") && value)
            o.drags = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--calibrate"))
            o.calibrate = true;
        else if (!std::strcmp(argv[i], "--wayland"))
            o.wayland = true;
        else if (!std::strcmp(argv[i], "--wayland-only"))
            o.wayland = o.waylandOnly = true;
    }
    return o;
}

// framework_bench prints its rows in the table's format.
bool framework_rows(Table& t, const std::string& tool) {
    FILE* p = popen(tool.c_str(), "r");
    if (!p)
        return false;
    char line[512];
    int rows = 0;
    while (std::fgets(line, sizeof line, p)) {
        std::string row = line;
        while (!row.empty() && row.back() == '\n')
            row.pop_back();
        if (row.rfind("| ", 0) == 0) {
            t.raw(row);
            ++rows;
        }
    }
    return pclose(p) == 0 && rows > 0;
}

int x11_section(const Options& opt, const Paths& paths) {
    const std::string loadStart = load_average();
    Session s(paths, System::X11);
    if (!s.ok())
        return 1;

    auto formats = read_formats(paths.pixelFormat);
    if (!formats.count("cube") || !formats.count("triangle")) {
        std::fprintf(stderr, "bench: the layer chose no pixel format (pixel_format failed)\n");
        return 1;
    }
    const Format& cube = formats["cube"];
    const Format& triangle = formats["triangle"];
    std::printf("Pixel formats the layer chooses, and the bare program uses:\n"
                "- cube: GLX config %s, visual %s: %s\n- triangle: GLX config %s, visual %s: "
                "%s\n",
                cube.configId.c_str(), cube.visualId.c_str(), cube.description.c_str(),
                triangle.configId.c_str(), triangle.visualId.c_str(), triangle.description.c_str());

    // Each program's menu bar has two titles, File and Help.
    constexpr int kTitles = 2;
    Target v4{"Vantric4", {paths.vantric4}, "Vantric4", kTitles};
    Target v2{"Vantric2", {paths.vantric2}, "Vantric2", kTitles};
    Size size4, size2;
    unsigned long visual4 = 0, visual2 = 0;
    bool have4 = !paths.vantric4.empty() && probe(s, v4, size4, visual4);
    bool have2 = !paths.vantric2.empty() && probe(s, v2, size2, visual2);
    auto bare = [&](const char* scene, const Format& f, const Size& size, const char* name,
                    bool text = false) {
        std::string label = std::string(name) + " " + scene + (text ? " + text" : "");
        return Target{label,
                      {text ? paths.bareText : paths.bare, scene, f.configId, size.text(), name},
                      name,
                      text ? kTitles : 0};
    };
    Target bareCube = bare("cube", cube, size4, "bare");
    Target bareTriangle = bare("triangle", triangle, size2, "bare");
    Target bareCubeText = bare("cube", cube, size4, "bare", true);
    Target bareTriangleText = bare("triangle", triangle, size2, "bare", true);
    if (opt.calibrate) {
        v4 = bare("cube", cube, size4, "bare2", true);
        v2 = bare("triangle", triangle, size2, "bare2", true);
        have4 = have2 = true;
        std::printf("- calibration: a second bare program stands in for both programs\n");
    }
    if (have4)
        std::printf("- Vantric4's view: %s, visual %s%s\n", size4.text().c_str(),
                    hex(visual4).c_str(), hex(visual4) == cube.visualId ? "" : " (NOT the same)");
    if (have2)
        std::printf("- Vantric2's view: %s, visual %s%s\n", size2.text().c_str(),
                    hex(visual2).c_str(),
                    hex(visual2) == triangle.visualId ? "" : " (NOT the same)");

    Table t;
    std::fprintf(stderr, "bench: start-up, %d interleaved runs each\n", opt.runs);
    std::vector<StartupResult> steps;
    startup_rows(t, s, "Vantric4", have4 ? &v4 : nullptr, bareCube, &bareCubeText, opt.runs, steps);
    startup_rows(t, s, "Vantric2", have2 ? &v2 : nullptr, bareTriangle, &bareTriangleText, opt.runs,
                 steps);
    std::string split;
    if (have4) {
        InteractivePlan plan;
        plan.drags = opt.drags;
        interactive_rows(t, s, v4, bareCube, plan, split);
    } else {
        t.missing("drag, memory after it, frame cost", "Vantric4 is not built yet");
    }

    if (!paths.frameworkBench.empty()) {
        std::fprintf(stderr, "bench: the framework's cost per message (Google Benchmark)\n");
        if (!framework_rows(t, paths.frameworkBench))
            t.missing("framework cost per message", "framework_bench failed");
    } else {
        t.missing("framework cost per message", "the framework is not built yet");
    }

    std::printf("- load average (1 minute) at the start %s, at the end %s, on %ld processors\n\n",
                loadStart.c_str(), load_average().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    t.print();
    std::printf("%s", split.c_str());
    if (!steps.empty())
        print_steps(steps, System::X11);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options opt = parse(argc, argv);
    // Moves are paced to a fraction of a millisecond: no timer slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Paths paths{VBENCH_VANTRIC4,   VBENCH_VANTRIC2,     VBENCH_BARE,           VBENCH_BARE_TEXT,
                VBENCH_PRELOAD,    VBENCH_PIXEL_FORMAT, VBENCH_FRAMEWORK,      VBENCH_BARE_WL,
                VBENCH_PRELOAD_WL, VBENCH_VPOINTER,     VBENCH_PIXEL_FORMAT_WL};
    if (!opt.waylandOnly) {
        if (int status = x11_section(opt, paths))
            return status;
    }
    if (!opt.wayland)
        return 0;
#if VBENCH_WAYLAND
    return wayland_section(opt, paths);
#else
    std::fprintf(stderr, "bench: built without the Wayland packages: no Wayland section\n");
    return 1;
#endif
}
