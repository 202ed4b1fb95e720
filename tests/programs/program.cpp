// SPDX-License-Identifier: MIT
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"

#include "menu_pixels.h"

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
    : driver_(std::move(driver)), x11_(dynamic_cast<testsupport::X11Driver*>(driver_.get())),
      child_(with_program(exe, std::move(args)), merged(driver_->programEnv(), env)) {}

std::unique_ptr<Program> Start(Backend backend, const std::string& exe) {
    auto driver = MakeDriver(backend);
    return driver ? std::make_unique<Program>(std::move(driver), exe) : nullptr;
}

testsupport::XDriver& Program::x() {
    return dynamic_cast<testsupport::X11Driver&>(*driver_).x();
}

// Where the display tells no process (mutter), the one program running is ours.
bool Program::ours(WindowId win) {
    return !driver_->knowsTitles() || driver_->pid(win) == child_.pid();
}

// Where the display tells no title, the first window shown is the frame.
bool Program::titled(WindowId win, const std::string& title) {
    return !driver_->knowsTitles() || driver_->title(win) == title;
}

bool Program::waitForFrame(const std::string& caption) {
    auto win = driver_->waitForWindow([&](WindowId w) { return titled(w, caption) && ours(w); });
    if (!win)
        return false;
    frame_ = *win;
    // Painted: the view is mapped and has its final size; on Wayland, the
    // strip is drawn (the view's place follows from it).
    return driver_->waitFor([&] { return (onX() || stripHeight()) && view().width > 0; });
}

std::optional<int> Program::stripHeight() {
    if (strip_)
        return strip_;
    // Down the bar's empty end, right of every title, or, where the titles
    // fill a narrow frame, left of the first title's text.
    XRect f = driver_->rect(frame_);
    if (f.width < 4 || f.height < 1)
        return std::nullopt;
    for (int x : {f.width - 3, 2})
        if ((strip_ = StripHeight(driver_->grab({f.x + x, f.y, 1, std::min(f.height, 100)}))))
            break;
    return strip_;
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
    if (!onX()) {
        XRect f = driver_->rect(frame_);
        int strip = stripHeight().value_or(f.height);
        return {f.x, f.y + strip, f.width, std::max(0, f.height - strip)};
    }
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
    if (!onX())
        return settleByMenu();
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

// A compositor can neither make a client repaint nor tell when it has, so
// the fence goes through the program's own input: F10 opens the first menu,
// Right the second, Left the first again, Escape closes it, each key sent
// once the one before shows. Why a popup shown means the paints owed before
// it are on the output:
// - F10 is handled only once the input sent before it has left the queue
//   (core/held_input.cpp), and what the compositor sent before it (a
//   configure) is read before it: by then every paint that input owes is
//   in an update region.
// - The popup opens as the key is handled, but its picture is drawn at the
//   end of that read (WaylandBackend::expose_popups) and shown at the next
//   flush, which comes at the start of the next read. Between two reads the
//   message loop hands out one queued message or one paint (WM_NCPAINT,
//   then WM_PAINT, parents before children), and the menu queues nothing.
//   The one flush inside a paint, the first frame's, is over once the
//   titles show, which the fence waits for first.
//   So each popup seen means one more of the owed paints is done, the
//   view's swap (its desync subsurface commits at once) on the connection
//   before the popup's commit.
// - A resize owes at most three: the frame's strip, the frame, the view.
//   Three popups seen in turn, each opened after the last was seen, cover
//   them; Escape then leaves the program as it was.
bool Program::settleByMenu() {
    driver_->parkPointer();
    // Both programs have two titles; fewer shown is a strip not yet drawn at
    // the size the compositor already reports.
    std::vector<std::pair<int, int>> titles;
    driver_->waitFor([&] {
        titles = scanMenuTitles();
        return titles.size() >= 2;
    });
    if (titles.size() < 2) {
        ADD_FAILURE() << "settle: the menu strip shows " << titles.size() << " titles, not 2";
        return false;
    }
    // The popup of title t opens at the title's left, right of the one before's text.
    auto opened = [&](size_t t) {
        return driver_->waitFor([&] {
            std::optional<XRect> r = shownPopup();
            return r && r->x <= titles[t].first && (t == 0 || r->x > titles[t - 1].first);
        });
    };
    const std::pair<const char*, size_t> steps[] = {{"F10", 0}, {"Right", 1}, {"Left", 0}};
    for (auto [key, title] : steps) {
        driver_->tap(key);
        if (!opened(title)) {
            ADD_FAILURE() << "settle: " << key << " showed no popup under menu title " << title;
            return false;
        }
    }
    driver_->tap("Escape");
    if (!driver_->waitFor([&] {
            XRect bar = menuBar();
            return !shownPopup() &&
                   !ShowsOpenTitle(driver_->grab({bar.x, bar.y + bar.height / 2, bar.width, 1}));
        })) {
        ADD_FAILURE() << "settle: Escape did not close the menu";
        return false;
    }
    return true;
}

std::optional<XRect> Program::shownPopup() {
    XRect f = driver_->rect(frame_);
    std::optional<int> strip = stripHeight();
    if (!strip || f.width < 1)
        return std::nullopt;
    // A popup opens below the strip, its top at the strip's lower edge; it
    // may reach past a narrow frame's right edge (the menus here are
    // narrower than the margin; the frame is at the output's corner).
    const int top = f.y + *strip, margin = 320, tallest = 200;
    auto found = FindPopup(driver_->grab({f.x, top, f.width + margin, 1}), [&](int x) {
        return driver_->grab({f.x + x, top, 1, tallest});
    });
    if (found) {
        found->x += f.x;
        found->y += top;
    }
    return found;
}

std::optional<XRect> Program::popup() {
    if (!onX()) {
        driver_->parkPointer();
        return shownPopup();
    }
    Display* dpy = x().display();
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::optional<XRect> found;
    if (XQueryTree(dpy, x().root(), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            // A window manager's own 1x1 helper windows are override-redirect too.
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.override_redirect &&
                a.map_state == IsViewable && a.width > 1 && a.height > 1)
                found = x().geometry(kids[i]);
        }
    }
    if (kids)
        XFree(kids);
    return found;
}

std::optional<WindowId> Program::waitForDialog(const std::string& title) {
    return driver_->waitForWindow(
        [&](WindowId w) { return w != frame_ && titled(w, title) && ours(w); });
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
