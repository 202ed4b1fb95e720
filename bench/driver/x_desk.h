// SPDX-License-Identifier: MIT
// The bench on a private Xvfb: XTest input, the window manager's requests
// made as a client would.
#pragma once

#include "desk.h"
#include "xvfb.h"

#include <memory>

namespace vbench {

class XDesk final : public Desk {
public:
    // screen: Xvfb's "WxHxD"; the programs find it by DISPLAY, set here.
    explicit XDesk(const std::string& screen);

    bool ok() const { return ok_; }
    testsupport::XDriver& x() { return *x_; }

    pid_t serverPid() const override { return server_->pid(); }
    const char* serverName() const override { return "X server"; }
    Environment programEnv() const override { return {}; }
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
    bool ok_ = false;
    std::unique_ptr<testsupport::Xvfb> server_;
    std::unique_ptr<testsupport::XDriver> x_;
};

} // namespace vbench
