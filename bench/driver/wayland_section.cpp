// SPDX-License-Identifier: MIT
#include "wayland_section.h"

#include "interactive.h"

#include <cstdio>
#include <unistd.h>

namespace vbench {

// Measures both programs in a headless Wayland session and prints Markdown on stdout, with
// progress on stderr. The EGL configs are read first, then each program is probed for its view
// size; both go into the bare targets, so they must be known before those are built. Rows gather
// in the table while list lines go straight to stdout, so the table is printed after the last of
// them. Returns 1 when the session or the configs fail; a program that cannot be probed does not
// stop the section.
int wayland_section(const Options& opt, const Paths& paths) {
    std::fprintf(stderr, "bench: the Wayland section, under headless sway\n");
    const std::string loadStart = load_average();
    Session s(paths, System::Wayland);
    if (!s.ok())
        return 1;
    // The EGL configs the backend chooses, read on this compositor.
    std::string command = "env";
    // env reads options only up to the first assignment, so names to unset must come before those
    // to set.
    for (const auto& [name, value] : s.desk().programEnv())
        command += value ? " " + name + "=" + *value : " -u " + name;
    auto formats = read_formats(command + " " + paths.pixelFormatWl);
    // Checked here because formats[scene] below would insert an empty entry for an absent scene.
    if (!formats.count("cube") || !formats.count("triangle")) {
        std::fprintf(stderr, "bench: the backend chose no EGL config (pixel_format_wl failed)\n");
        return 1;
    }
    // The start-up runs end at the first frame: the menu titles are drawn
    // into the frame's own buffer on Wayland, with nothing to time them by.
    Target v4{"Vantric4", {paths.vantric4}, "Vantric4", 0};
    Target v2{"Vantric2", {paths.vantric2}, "Vantric2", 0};
    ViewSize size4, size2;
    bool have4 = !paths.vantric4.empty() && probe_view(s, v4, size4);
    bool have2 = !paths.vantric2.empty() && probe_view(s, v2, size2);
    // A cube view of 640 by 480 gives the arguments "cube 640x480", then the name and the config
    // id.
    auto bare = [&](const char* scene, const ViewSize& size, const char* name) {
        return Target{std::string(name) + " " + scene,
                      {paths.bareWl, scene,
                       std::to_string(size.width) + "x" + std::to_string(size.height), name,
                       formats[scene].configId},
                      name,
                      0};
    };
    Target bareCube = bare("cube", size4, "bare_wl");
    Target bareTriangle = bare("triangle", size2, "bare_wl");
    std::printf("\n## Wayland (headless sway, VANTRIC_BACKEND=wayland, against bare_wl)\n\n");
    std::printf("EGL configs the backend chooses, and bare_wl uses:\n");
    for (const char* scene : {"cube", "triangle"})
        std::printf("- %s: EGL config %s: %s\n", scene, formats[scene].configId.c_str(),
                    formats[scene].description.c_str());
    if (opt.calibrate) {
        // With bare_wl on both sides, the ratios show the noise of the measurement itself.
        v4 = bare("cube", size4, "bare_wl2");
        v2 = bare("triangle", size2, "bare_wl2");
        have4 = have2 = true;
        std::printf("- calibration: a second bare_wl stands in for both programs\n");
    }
    if (have4)
        std::printf("- Vantric4's view at its first frame: %dx%d\n", size4.width, size4.height);
    if (have2)
        std::printf("- Vantric2's view at its first frame: %dx%d\n", size2.width, size2.height);

    Table t;
    std::fprintf(stderr, "bench: Wayland start-up, %d interleaved runs each\n", opt.runs);
    std::vector<StartupResult> steps;
    // A null target stands for a program that gave no view; steps collects from both calls.
    startup_rows(t, s, "Vantric4", have4 ? &v4 : nullptr, bareCube, nullptr, opt.runs, steps);
    startup_rows(t, s, "Vantric2", have2 ? &v2 : nullptr, bareTriangle, nullptr, opt.runs, steps);
    std::string split;
    if (have4) {
        InteractivePlan plan;
        plan.drags = opt.drags;
        // Sway gives a new window the size it asks for, or its own floating
        // minimum: both are set to a size of the X11 section's rows first.
        plan.viewSize = std::make_pair(640, 480);
        interactive_rows(t, s, v4, bareCube, plan, split);
    } else {
        t.missing("drag, memory after it, frame cost", "Vantric4 is not built yet");
    }
    // The blank line after this item ends the list, so that the table starts on its own.
    std::printf("- load average (1 minute) at the start %s, at the end %s, on %ld processors\n\n",
                loadStart.c_str(), load_average().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    t.print();
    std::printf("%s", split.c_str());
    if (!steps.empty())
        print_steps(steps, System::Wayland);
    // Missed targets do not change the result: 0 means the section ran.
    return 0;
}

} // namespace vbench
