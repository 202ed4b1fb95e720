// SPDX-License-Identifier: MIT
#include "sway_desk.h"

#include "launch.h"
#include "virtual_pointer.h"

#include <wayland-client.h>

#include <cstring>

namespace vbench {

namespace {

// Brings up a headless sway at a given size and drives it in three ways: messages to sway for its
// settings and for placing windows, the Wayland driver for finding, measuring, resizing and
// closing them, and a virtual pointer on a separate display connection for input. The constructor
// sets these up in that order and returns early when a step fails. The other calls use what it
// created, so they need a desk whose constructor ran to its end.
constexpr std::uint32_t kLeftButton = 0x110; // BTN_LEFT

// The cast keeps the low 32 bits, so the value wraps about every 49.7 days; it serves only as an
// event timestamp.
std::uint32_t ms_now() {
    return static_cast<std::uint32_t>(now_ns() / 1000000);
}

} // namespace

SwayDesk::SwayDesk(const std::string& vpointer, int width, int height) {
    sway_ = std::make_unique<testsupport::Sway>(vpointer);
    if (!sway_->ok()) {
        error_ = sway_->error();
        return;
    }
    const std::string mode = std::to_string(width) + "x" + std::to_string(height);
    // The leading -- ends option parsing, so that --custom reaches sway as part of the command; it
    // allows a mode the output does not list.
    testsupport::ChildResult set = sway_->message({"--", "output", "*", "mode", "--custom", mode});
    if (!set.exited || set.status != 0) {
        error_ = "sway did not take the output mode " + mode;
        return;
    }
    // Sway keeps floating windows at least 75x50 unless told otherwise; the
    // smallest frame-cost size is below that.
    testsupport::ChildResult minimum = sway_->message({"floating_minimum_size", "1", "x", "1"});
    if (!minimum.exited || minimum.status != 0) {
        error_ = "sway did not take a floating minimum size of 1x1";
        return;
    }
    driver_ = std::make_unique<testsupport::WaylandDriver>(*sway_);
    if (!connectPointer())
        return;
    // Compares against the size the pointer's connection reports, because sendMove scales by that
    // size.
    if (width_ != width || height_ != height)
        error_ = "the output is " + std::to_string(width_) + "x" + std::to_string(height_) +
                 ", not " + mode;
}

SwayDesk::~SwayDesk() {
    // The order matters: the pointer was made on display_, so it goes before the disconnect, and
    // the driver refers to sway, so it goes before sway.
    pointer_.reset();
    if (display_)
        wl_display_disconnect(display_);
    driver_.reset();
    sway_.reset();
}

bool SwayDesk::connectPointer() {
    Environment env = sway_->clientEnv();
    const std::string socket = *env["XDG_RUNTIME_DIR"] + "/" + *env["WAYLAND_DISPLAY"];
    display_ = wl_display_connect(socket.c_str());
    if (!display_) {
        error_ = "cannot connect to sway at " + socket;
        return false;
    }
    pointer_ = std::make_unique<VirtualPointer>(display_);
    if (!pointer_->ok()) {
        error_ = "sway: " + pointer_->error();
        return false;
    }
    width_ = pointer_->width();
    height_ = pointer_->height();
    return wl_display_roundtrip(display_) >= 0;
}

Environment SwayDesk::programEnv() const {
    Environment env = sway_->clientEnv();
    env["VANTRIC_BACKEND"] = "wayland";
    return env;
}

bool SwayDesk::findWindows(const Running& r, WindowId& top, WindowId& view) {
    // Both the process id and the app id have to match before a window is accepted.
    auto found = driver_->waitForWindow(
        [&](WindowId w) {
            return driver_->pid(w) == r.pid() && driver_->appId(w) == r.target().windowClass;
        },
        std::chrono::seconds(10));
    if (!found)
        return false;
    top = view = *found;
    return true;
}

XRect SwayDesk::rect(WindowId top) {
    return driver_->rect(top);
}

// The view sits at the bottom of the window, so its top is found from the last frame's height. A
// window at 100,50 of 1280x1000 with a 1280x960 frame gives 100,90. Before any frame, the whole
// window is returned.
XRect SwayDesk::viewRect(Running& r) {
    XRect top = rect(r.topLevel());
    const std::uint32_t n = r.frames().count();
    if (n == 0)
        return top;
    const FrameRecord& f = r.frames().log().at(n - 1);
    return {top.x, top.y + top.height - f.height, f.width, f.height};
}

void SwayDesk::close(WindowId top) {
    driver_->close(top);
}

void SwayDesk::resize(WindowId top, int width, int height) {
    driver_->resize(top, width, height);
}

void SwayDesk::place(WindowId top, int x, int y) {
    sway_->message({"[con_id=" + std::to_string(top) + "]", "move", "position", std::to_string(x),
                    std::to_string(y)});
}

// Passing the output's size as the extent makes x and y plain pixels. This only queues the
// requests; the caller must flush or make a round trip.
void SwayDesk::sendMove(int x, int y) {
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_->pointer(), ms_now(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_));
    zwlr_virtual_pointer_v1_frame(pointer_->pointer());
}

void SwayDesk::moveTo(int x, int y) {
    sendMove(x, y);
    // Waits until sway has processed the move, so a following button press lands there.
    wl_display_roundtrip(display_);
}

void SwayDesk::button(bool press) {
    zwlr_virtual_pointer_v1_button(pointer_->pointer(), ms_now(), kLeftButton,
                                   press ? WL_POINTER_BUTTON_STATE_PRESSED
                                         : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_->pointer());
    wl_display_roundtrip(display_);
}

void SwayDesk::move(int x, int y) {
    sendMove(x, y);
    // Sends without waiting for an answer, unlike moveTo, so a stream of moves is not held up by
    // round trips.
    wl_display_flush(display_);
}

} // namespace vbench
