// SPDX-License-Identifier: MIT
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace programs {

namespace {

std::string display_name() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "";
}

int channel_distance(std::uint32_t a, std::uint32_t b) {
    int best = 0;
    for (int shift : {16, 8, 0}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        best = std::max(best, std::abs(d));
    }
    return best;
}

// The display named in the program's environment, else the test's.
std::string display_of(const std::map<std::string, std::optional<std::string>>& env) {
    auto it = env.find("DISPLAY");
    return it != env.end() && it->second ? *it->second : display_name();
}

std::vector<std::string> with_program(const std::string& exe, std::vector<std::string> args) {
    args.insert(args.begin(), exe);
    return args;
}

// The environment of the driver's display, with the test's own variables over it.
testsupport::Environment merged(testsupport::Environment base,
                                const testsupport::Environment& extra) {
    for (const auto& [name, value] : extra)
        base[name] = value;
    return base;
}

} // namespace

Program::Program(const std::string& exe, std::map<std::string, std::optional<std::string>> env)
    : Program(exe, {}, std::move(env)) {}

Program::Program(const std::string& exe, std::vector<std::string> args,
                 std::map<std::string, std::optional<std::string>> env)
    : Program(std::make_unique<testsupport::X11Driver>(display_of(env)), exe, std::move(args),
              env) {}

Program::Program(std::unique_ptr<testsupport::Driver> driver, const std::string& exe,
                 std::vector<std::string> args,
                 std::map<std::string, std::optional<std::string>> env)
    : driver_(std::move(driver)),
      child_(with_program(exe, std::move(args)), merged(driver_->programEnv(), env)) {}

testsupport::XDriver& Program::x() {
    return dynamic_cast<testsupport::X11Driver&>(*driver_).x();
}

bool Program::ours(WindowId win) {
    return driver_->pid(win) == child_.pid();
}

bool Program::waitForFrame(const std::string& caption) {
    auto win =
        driver_->waitForWindow([&](WindowId w) { return driver_->title(w) == caption && ours(w); });
    if (!win)
        return false;
    frame_ = *win;
    // Painted: the view is mapped and has its final size.
    return driver_->waitFor([&] { return view().width > 0; });
}

WindowId Program::viewWindow() {
    WindowId best = 0;
    long bestArea = 0;
    // Depth first; of equal areas the one shown above wins.
    std::function<void(WindowId)> search = [&](WindowId win) {
        for (WindowId kid : driver_->children(win)) {
            XRect r = driver_->rect(kid);
            if (long area = long{r.width} * long{r.height}; area >= bestArea) {
                best = kid;
                bestArea = area;
            }
            search(kid);
        }
    };
    search(frame_);
    return best;
}

XRect Program::view() {
    WindowId best = viewWindow();
    return best ? driver_->rect(best) : XRect{};
}

XRect Program::menuBar() {
    XRect f = driver_->rect(frame_), v = view();
    return {f.x, f.y, f.width, v.y - f.y};
}

bool Program::setViewSize(int width, int height) {
    XRect f = driver_->rect(frame_), v = view();
    driver_->resize(frame_, width + (f.width - v.width), height + (f.height - v.height));
    bool ok = driver_->waitFor([&] {
        XRect now = view();
        return now.width == width && now.height == height;
    });
    settle();
    return ok;
}

std::uint32_t Program::viewPixel(int px, int py) {
    XRect v = view();
    return driver_->pixel(v.x + px, v.y + py);
}

bool Program::settle() {
    // Not a quiet spell: a repaint the program owes for an exposure sent
    // after all input so far, seen through to the screen (XDriver::waitRepainted).
    std::optional<bool> repainted = driver_->waitRepainted(frame_, viewWindow());
    if (repainted == true)
        return true;
    ADD_FAILURE() << (repainted ? "settle: the view was not repainted within 10 s"
                                : "settle: this display has no repaint wait");
    return false;
}

std::vector<std::pair<int, int>> Program::menuTitles() {
    // The titles follow the first frame: wait for them.
    std::vector<std::pair<int, int>> titles;
    driver_->waitFor([&] {
        titles = scanMenuTitles();
        return !titles.empty();
    });
    return titles;
}

std::vector<std::pair<int, int>> Program::scanMenuTitles() {
    XRect bar = menuBar();
    std::vector<std::pair<int, int>> titles;
    if (bar.height <= 2)
        return titles;
    auto px = driver_->grab(bar);
    std::uint32_t background =
        px[static_cast<size_t>((bar.height / 2) * bar.width + bar.width - 3)];
    int start = -1, lastInk = -100;
    for (int col = 0; col < bar.width - 2; ++col) {
        bool ink = false;
        for (int row = 2; row < bar.height - 2 && !ink; ++row)
            ink = channel_distance(px[static_cast<size_t>(row * bar.width + col)], background) > 96;
        if (!ink)
            continue;
        if (col - lastInk > 8) { // a gap wider than between letters: a new title
            if (start >= 0)
                titles.push_back({bar.x + start, bar.x + lastInk});
            start = col;
        }
        lastInk = col;
    }
    if (start >= 0)
        titles.push_back({bar.x + start, bar.x + lastInk});
    return titles;
}

std::optional<WindowId> Program::popup() {
    Display* dpy = x().display();
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::optional<WindowId> found;
    if (XQueryTree(dpy, x().root(), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            // A window manager's own 1x1 helper windows are override-redirect too.
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.override_redirect &&
                a.map_state == IsViewable && a.width > 1 && a.height > 1)
                found = kids[i];
        }
    }
    if (kids)
        XFree(kids);
    return found;
}

std::optional<WindowId> Program::waitForDialog(const std::string& title) {
    return driver_->waitForWindow(
        [&](WindowId w) { return w != frame_ && driver_->title(w) == title && ours(w); });
}

testsupport::ChildResult Program::finish(std::chrono::milliseconds limit) {
    return child_.wait(limit);
}

int countLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos)
            ++n;
    return n;
}

} // namespace programs
