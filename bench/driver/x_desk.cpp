// SPDX-License-Identifier: MIT
#include "x_desk.h"

#include "launch.h"

#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace vbench {

// Runs a private Xvfb and acts on the programs' windows in it. The server must be up before
// DISPLAY can be set and the driver connected; ok_ turns true only after all three. The other
// methods use x_ unchecked, so ok() has to be tested first.
XDesk::XDesk(const std::string& screen) {
    server_ = std::make_unique<testsupport::Xvfb>(std::vector<std::string>{"-screen", "0", screen});
    if (!server_->ok())
        return;
    setenv("DISPLAY", server_->display().c_str(), 1);
    x_ = std::make_unique<testsupport::XDriver>(server_->display());
    ok_ = x_->ok();
}

bool XDesk::findWindows(const Running& r, WindowId& top, WindowId& view) {
    auto found = x_->waitForWindow(
        [&](::Window w) { return x_->wmClass(w).first == r.target().windowClass; },
        std::chrono::seconds(10));
    if (!found)
        return false;
    top = *found;
    // A program's view is the largest child of its frame; the bare program has none.
    view = top;
    // Of children 300x200 (60000) and 640x480 (307200) the second wins; on a tie the earlier one
    // stays.
    long area = 0;
    for (::Window child : x_->children(*found)) {
        XRect c = x_->geometry(child);
        if (long{c.width} * c.height > area) {
            area = long{c.width} * c.height;
            view = child;
        }
    }
    return true;
}

XRect XDesk::rect(WindowId top) {
    return x_->geometry(static_cast<::Window>(top));
}

XRect XDesk::viewRect(Running& r) {
    return x_->geometry(static_cast<::Window>(r.view()));
}

void XDesk::close(WindowId top) {
    x_->close(static_cast<::Window>(top));
}

void XDesk::resize(WindowId top, int width, int height) {
    x_->resize(static_cast<::Window>(top), width, height);
}

void XDesk::place(WindowId top, int x, int y) {
    // XSync waits until the server has processed the move request.
    XMoveWindow(x_->display(), static_cast<::Window>(top), x, y);
    XSync(x_->display(), False);
}

void XDesk::moveTo(int x, int y) {
    x_->moveTo(x, y);
}

void XDesk::button(bool press) {
    x_->button(1, press);
}

void XDesk::move(int x, int y) {
    // Screen -1 means the one the pointer is on; XFlush sends the event without waiting for a
    // reply.
    XTestFakeMotionEvent(x_->display(), -1, x, y, CurrentTime);
    XFlush(x_->display());
}

} // namespace vbench
