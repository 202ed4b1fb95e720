// SPDX-License-Identifier: MIT
#include "mutter_driver.h"

#include "drag_path.h"

#include <X11/Xlib.h>
#include <linux/input-event-codes.h>

namespace testsupport {
namespace {

int evdev_button(Button b) {
    switch (b) {
    case Button::Left:
        return BTN_LEFT;
    case Button::Middle:
        return BTN_MIDDLE;
    case Button::Right:
        return BTN_RIGHT;
    }
    return BTN_LEFT;
}

WindowId id_of(const DecoratedWindow& w) {
    return (static_cast<WindowId>(w.title.x) << 32 | static_cast<WindowId>(w.title.y)) + 1;
}

} // namespace

// A window is known only by its place: the last program's must be gone
// before the next one's, which mutter puts in the same place, is looked for.
MutterDriver::MutterDriver(Mutter& mutter) : mutter_(mutter) {
    waitFor([&] { return windows().empty(); }, std::chrono::seconds(10));
}

// The backend is the one the choice's rule gives for this environment.
Environment MutterDriver::programEnv() const {
    Environment env = mutter_.clientEnv();
    env["VANTRIC_BACKEND"] = std::nullopt;
    return env;
}

std::vector<DecoratedWindow> MutterDriver::windows() {
    return FindDecoratedWindows(mutter_.grab({0, 0, mutter_.width(), mutter_.height()}),
                                mutter_.desktop(), mutter_.width(), mutter_.height());
}

std::optional<DecoratedWindow> MutterDriver::find(WindowId win) {
    for (const DecoratedWindow& w : windows())
        if (id_of(w) == win)
            return w;
    return std::nullopt;
}

std::vector<WindowId> MutterDriver::topLevels() {
    std::vector<WindowId> out;
    for (const DecoratedWindow& w : windows())
        out.push_back(id_of(w));
    return out;
}

std::string MutterDriver::title(WindowId) {
    return {};
}

std::string MutterDriver::appId(WindowId) {
    return {};
}

pid_t MutterDriver::pid(WindowId) {
    return 0;
}

XRect MutterDriver::rect(WindowId win) {
    auto w = find(win);
    return w ? w->content : XRect{};
}

std::vector<WindowId> MutterDriver::children(WindowId) {
    return {};
}

std::optional<WindowId> MutterDriver::waitForWindow(const std::function<bool(WindowId)>& pred,
                                                    std::chrono::milliseconds limit) {
    std::optional<WindowId> found;
    waitFor(
        [&] {
            for (const DecoratedWindow& w : windows())
                if (w.content.height > 0 && pred(id_of(w))) {
                    found = id_of(w);
                    return true;
                }
            return false;
        },
        limit);
    return found;
}

bool MutterDriver::waitGone(WindowId win, std::chrono::milliseconds limit) {
    return waitFor([&] { return !find(win); }, limit);
}

std::vector<std::uint32_t> MutterDriver::grab(const XRect& r) {
    return mutter_.grab(r);
}

std::uint32_t MutterDriver::pixel(int x, int y) {
    auto v = grab({x, y, 1, 1});
    return v.empty() ? 0xFFFFFFFFu : v[0];
}

void MutterDriver::moveTo(int x, int y) {
    mutter_.moveTo(x, y);
}

void MutterDriver::button(Button b, bool press) {
    mutter_.button(evdev_button(b), press);
}

// The pointer arrives by a move, as a person's does: a window that mapped
// under a pointer at rest learns where it is only from a motion (libdecor
// lights and presses its buttons by the last one).
void MutterDriver::click(int x, int y, Button b) {
    moveTo(x - 1, y);
    moveTo(x, y);
    button(b, true);
    button(b, false);
}

void MutterDriver::drag(Button b, int x, int y, int dx, int dy, int step) {
    moveTo(x, y);
    button(b, true);
    for (auto [px, py] : DragPath(x, y, dx, dy, step))
        moveTo(px, py);
    button(b, false);
}

// Parked away from every window, the pointer is in no picture of one and
// lights no button of libdecor's.
void MutterDriver::parkPointer() {
    mutter_.park();
}

void MutterDriver::tap(const char* keysymName, const std::vector<const char*>& modifiers) {
    auto sym = [](const char* name) { return static_cast<std::uint32_t>(XStringToKeysym(name)); };
    for (const char* m : modifiers)
        mutter_.key(sym(m), true);
    mutter_.key(sym(keysymName), true);
    mutter_.key(sym(keysymName), false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        mutter_.key(sym(*it), false);
}

// libdecor's close button is the title bar's last, a title bar high and wide.
void MutterDriver::close(WindowId win) {
    if (auto w = find(win))
        click(w->title.x + w->title.width - w->title.height / 2 - 4,
              w->title.y + w->title.height / 2, Button::Left);
}

// The frame's bottom-right corner, just outside it in libdecor's border,
// dragged by the change: mutter keeps the top-left corner.
void MutterDriver::resize(WindowId win, int width, int height) {
    auto w = find(win);
    if (!w)
        return;
    const XRect c = w->content;
    drag(Button::Left, c.x + c.width + 2, c.y + c.height + 2, width - c.width, height - c.height,
         8);
}

// The screen cast's frames come as the monitor changes: a short re-check.
bool MutterDriver::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    return XDriver::waitUntil(pred, limit);
}

// The compositor cannot make a client repaint, nor tell when it did.
std::optional<bool> MutterDriver::waitRepainted(WindowId, WindowId, std::chrono::milliseconds) {
    return std::nullopt;
}

} // namespace testsupport
