// SPDX-License-Identifier: MIT
#include "kwin_driver.h"

#include "drag_path.h"

namespace testsupport {
std::vector<ListedWindow> KWinDriver::listed() {
    auto windows = kwin_.windows();
    // Copies only the ListedWindow part of each window and so drops the uuid; resize() looks it up
    // again by id.
    return {windows.begin(), windows.end()};
}

// The backend is the one the choice's rule gives for this environment.
Environment KWinDriver::programEnv() const {
    Environment env = kwin_.clientEnv();
    env["VANTRIC_BACKEND"] = std::nullopt;
    return env;
}

std::vector<std::uint32_t> KWinDriver::grab(const XRect& r) {
    return kwin_.grab(r);
}

void KWinDriver::moveTo(int x, int y) {
    kwin_.pointer(x, y);
}

void KWinDriver::button(Button b, bool press) {
    kwin_.desk(std::string(press ? "press " : "release ") + ButtonName(b));
}

void KWinDriver::click(int x, int y, Button b) {
    moveTo(x, y);
    button(b, true);
    button(b, false);
}

// The button stays down along the whole path, and each point is sent as a motion of its own.
void KWinDriver::drag(Button b, int x, int y, int dx, int dy, int step) {
    moveTo(x, y);
    button(b, true);
    for (auto [px, py] : DragPath(x, y, dx, dy, step))
        moveTo(px, py);
    button(b, false);
}

// Each change is closed by its own "touch frame", which marks the events before it as one group.
// The second finger lands after the first, rests while the first moves and lifts before it, so the
// first is down for the whole gesture.
void KWinDriver::touchDrag(int x, int y, int dx, int dy,
                           std::optional<std::pair<int, int>> second) {
    kwin_.touch("down", 0, x, y);
    kwin_.desk("touch frame");
    if (second) {
        kwin_.touch("down", 1, second->first, second->second);
        kwin_.desk("touch frame");
    }
    for (auto [px, py] : DragPath(x, y, dx, dy)) {
        kwin_.touch("move", 0, px, py);
        kwin_.desk("touch frame");
    }
    if (second) {
        kwin_.desk("touch up 1");
        kwin_.desk("touch frame");
    }
    kwin_.desk("touch up 0");
    kwin_.desk("touch frame");
}

// The cursor is in no picture (ScreenShot2 leaves it out unless asked);
// the corner keeps it off every window's hover.
void KWinDriver::parkPointer() {
    kwin_.pointer(kwin_.width() - 1, kwin_.height() - 1);
}

// Modifiers go down in the given order and up in reverse: for Control and Shift, Shift is released
// first. The key itself goes down and up while they are all held.
void KWinDriver::tap(const char* keysymName, const std::vector<const char*>& modifiers) {
    for (const char* m : modifiers)
        kwin_.desk(std::string("key ") + m + " press");
    kwin_.desk(std::string("key ") + keysymName + " press");
    kwin_.desk(std::string("key ") + keysymName + " release");
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        kwin_.desk(std::string("key ") + *it + " release");
}

void KWinDriver::close(WindowId win) {
    kwin_.desk("close " + std::to_string(win));
}

// As a window manager's resize: the top-left stays.
void KWinDriver::resize(WindowId win, int width, int height) {
    // The list is read afresh, because place() needs the uuid and the current top-left corner,
    // neither of which a WindowId carries. An id no longer listed changes nothing.
    for (const KWinWindow& w : kwin_.windows())
        if (w.id == win)
            kwin_.place(w, {w.rect.x, w.rect.y, width, height});
}

} // namespace testsupport
