// SPDX-License-Identifier: MIT
// What the X11 and the Wayland sections of the bench share: the options, the
// first run that learns a program's view, the start-up rows, and the load.
#pragma once

#include "session.h"
#include "startup.h"
#include "table.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vbench {

struct Options {
    int runs = 31, drags = 7;
    bool calibrate = false;
    bool wayland = false, waylandOnly = false;
};

struct Format {
    std::string configId, visualId, description;
};

// The configs the layer picks, by request ("cube", "triangle"), from a tool
// that prints a line "<request> <config> <visual> <description>" for each
// (pixel_format, pixel_format_wl).
std::map<std::string, Format> read_formats(const std::string& tool);

struct ViewSize {
    int width = 0, height = 0;
};

// Starts a program once to learn its view's size; inspect, if
// given, looks at it further while it still runs.
bool probe_view(Session& s, const Target& t, ViewSize& out,
                const std::function<void(Running&)>& inspect = {});

// Ours against bare for the first frame and the peak memory then, and, with
// bareText, against bare with the menu titles for the complete window; the
// targets interleaved. No ours: the rows say it is not built.
void startup_rows(Table& t, Session& s, const std::string& name, const Target* ours,
                  const Target& bare, const Target* bareText, int runs,
                  std::vector<StartupResult>& steps);

// The 1-minute load average: other work on the machine moves every ratio.
std::string load_average();

} // namespace vbench
