// SPDX-License-Identifier: MIT
#include "sway_desk.h"

#include "launch.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace vbench {

namespace {

constexpr std::uint32_t kLeftButton = 0x110; // BTN_LEFT

struct Globals {
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    int width = 0, height = 0;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !g->output)
        g->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

void geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}
void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* g = static_cast<Globals*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        g->width = width;
        g->height = height;
    }
}
void done(void*, wl_output*) {}
void scale(void*, wl_output*, int32_t) {}
const wl_output_listener kOutput = {geometry, mode, done, scale, nullptr, nullptr};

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
    if (width_ != width || height_ != height)
        error_ = "the output is " + std::to_string(width_) + "x" + std::to_string(height_) +
                 ", not " + mode;
}

SwayDesk::~SwayDesk() {
    if (pointer_)
        zwlr_virtual_pointer_v1_destroy(pointer_);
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
    // The proxies live as long as the connection; only the pointer is used after.
    Globals g;
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &kRegistry, &g);
    wl_display_roundtrip(display_);
    if (!g.manager || !g.output || !g.seat) {
        error_ = "sway offers no virtual pointer, output or seat";
        return false;
    }
    wl_output_add_listener(g.output, &kOutput, &g);
    wl_display_roundtrip(display_);
    width_ = g.width;
    height_ = g.height;
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    return wl_display_roundtrip(display_) >= 0;
}

Environment SwayDesk::programEnv() const {
    Environment env = sway_->clientEnv();
    env["VANTRIC_BACKEND"] = "wayland";
    return env;
}

bool SwayDesk::findWindows(const Running& r, WindowId& top, WindowId& view) {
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

void SwayDesk::sendMove(int x, int y) {
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, ms_now(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_));
    zwlr_virtual_pointer_v1_frame(pointer_);
}

void SwayDesk::moveTo(int x, int y) {
    sendMove(x, y);
    wl_display_roundtrip(display_);
}

void SwayDesk::button(bool press) {
    zwlr_virtual_pointer_v1_button(pointer_, ms_now(), kLeftButton,
                                   press ? WL_POINTER_BUTTON_STATE_PRESSED
                                         : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
}

void SwayDesk::move(int x, int y) {
    sendMove(x, y);
    wl_display_flush(display_);
}

} // namespace vbench
