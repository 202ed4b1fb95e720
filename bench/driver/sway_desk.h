// SPDX-License-Identifier: MIT
// The bench on the test bed's headless sway, its output made wide enough for
// two 1280x960 views side by side. Windows are sway's containers (through
// WaylandDriver); a program's view is a subsurface sway does not list, so it
// is found from its frames: the size of the last glViewport, at the bottom
// of the window (below the menu bar). The pointer is a virtual pointer on a
// connection of the driver's own, so that moves are not a process each.
#pragma once

#include "desk.h"
#include "sway.h"
#include "wayland_driver.h"

#include <memory>

struct wl_display;
class VirtualPointer;

namespace vbench {

class SwayDesk final : public Desk {
public:
    SwayDesk(const std::string& vpointer, int width, int height);
    ~SwayDesk() override;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    pid_t serverPid() const override { return sway_->pid(); }
    const char* serverName() const override { return "sway"; }
    Environment programEnv() const override;
    bool findWindows(const Running& r, WindowId& top, WindowId& view) override;
    XRect rect(WindowId top) override;
    XRect viewRect(Running& r) override;
    void close(WindowId top) override;
    void resize(WindowId top, int width, int height) override;
    void place(WindowId top, int x, int y) override;
    void moveTo(int x, int y) override;
    void button(bool press) override;
    void move(int x, int y) override;

private:
    std::string error_;
    std::unique_ptr<testsupport::Sway> sway_;
    std::unique_ptr<testsupport::WaylandDriver> driver_;
    wl_display* display_ = nullptr;
    std::unique_ptr<VirtualPointer> pointer_;
    int width_ = 0, height_ = 0; // the output's mode, the extent of the pointer's moves
    bool connectPointer();
    void sendMove(int x, int y);
};

} // namespace vbench
