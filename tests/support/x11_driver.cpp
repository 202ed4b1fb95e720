// SPDX-License-Identifier: MIT
#include "x11_driver.h"

namespace testsupport {
namespace {

// Translates the driver's window ids and buttons into Xlib's and passes the calls on to one
// XDriver. Window ids are X window ids under another integer type, cast on the way in and
// converted back in results. Waiting, input and pixel reading are done by XDriver on its own
// connection.
unsigned x_button(Button b) {
    switch (b) {
    case Button::Left:
        return 1;
    case Button::Middle:
        return 2;
    case Button::Right:
        return 3;
    }
    return 1;
}

::Window xwin(WindowId win) {
    return static_cast<::Window>(win);
}

} // namespace

// A display that cannot be opened throws nothing here: x().ok() is then false, and must be checked
// before windows, input or pixels are used.
X11Driver::X11Driver(const std::string& displayName) : displayName_(displayName), x_(displayName) {}

// A developer's Wayland session must not take the program off this display.
Environment X11Driver::programEnv() const {
    return {{"DISPLAY", displayName_},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"VANTRIC_BACKEND", std::nullopt}};
}

std::vector<WindowId> X11Driver::topLevels() {
    auto wins = x_.topLevels();
    return {wins.begin(), wins.end()};
}

std::string X11Driver::title(WindowId win) {
    return x_.title(xwin(win));
}

std::string X11Driver::appId(WindowId win) {
    return x_.wmClass(xwin(win)).second;
}

pid_t X11Driver::pid(WindowId win) {
    auto pid = x_.cardinals(xwin(win), "_NET_WM_PID");
    // A missing property, or one not in 32-bit format, gives an empty list and so 0.
    return pid.size() == 1 ? static_cast<pid_t>(pid[0]) : 0;
}

XRect X11Driver::rect(WindowId win) {
    return x_.geometry(xwin(win));
}

std::vector<WindowId> X11Driver::children(WindowId win) {
    auto kids = x_.children(xwin(win));
    return {kids.begin(), kids.end()};
}

std::optional<WindowId> X11Driver::waitForWindow(const std::function<bool(WindowId)>& pred,
                                                 std::chrono::milliseconds limit) {
    // Capturing pred by reference is enough, as the wait has finished with the lambda when it
    // returns.
    return x_.waitForWindow([&](::Window w) { return pred(w); }, limit);
}

bool X11Driver::waitGone(WindowId win, std::chrono::milliseconds limit) {
    return x_.waitGone(xwin(win), limit);
}

std::vector<std::uint32_t> X11Driver::grab(const XRect& r) {
    return x_.grab(r);
}

std::uint32_t X11Driver::pixel(int x, int y) {
    // A failed read gives 0xFFFFFFFF, which no real pixel equals, since those are at most
    // 0xFFFFFF.
    return x_.pixel(x, y);
}

void X11Driver::moveTo(int x, int y) {
    x_.moveTo(x, y);
}

void X11Driver::button(Button b, bool press) {
    x_.button(x_button(b), press);
}

void X11Driver::click(int x, int y, Button b) {
    x_.click(x, y, x_button(b));
}

void X11Driver::drag(Button b, int x, int y, int dx, int dy, int step) {
    x_.drag(x_button(b), x, y, dx, dy, step);
}

// XGetImage shows no cursor: wherever the pointer is, it is in no picture.
void X11Driver::parkPointer() {}

void X11Driver::tap(const char* keysymName, const std::vector<const char*>& modifiers) {
    x_.tap(keysymName, modifiers);
}

void X11Driver::close(WindowId win) {
    // Only sends the request and does not wait for the window to go; waitGone() does that.
    x_.close(xwin(win));
}

void X11Driver::resize(WindowId win, int width, int height) {
    x_.resize(xwin(win), width, height);
}

bool X11Driver::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    return x_.waitFor(pred, limit);
}

std::optional<bool> X11Driver::waitRepainted(WindowId client, WindowId part,
                                             std::chrono::milliseconds limit) {
    // The bool is wrapped, so the optional is always set here: a timeout is a contained false, not
    // nullopt, and callers must look at the value.
    return x_.waitRepainted(xwin(client), xwin(part), limit);
}

} // namespace testsupport
