// SPDX-License-Identifier: MIT
// One benchmark run: a private Xvfb (never reset, so each start finds the
// server as a user's desktop would), a private warmed Mesa shader cache, a
// scratch folder, and the driver's own X connection for input and geometry.
#pragma once

#include "launch.h"
#include "xdriver.h"
#include "xvfb.h"

#include <memory>
#include <string>

namespace vbench {

struct Paths {
    std::string vantric4, vantric2; // empty when the programs are not built
    std::string bare, bareText, preload, pixelFormat, frameworkBench;
};

class Session {
public:
    explicit Session(Paths paths);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return ok_; }
    const Paths& paths() const { return paths_; }
    testsupport::XDriver& x() { return *x_; }
    const std::string& scratch() const { return scratch_; }
    pid_t serverPid() const { return server_->pid(); }

    // Starts a target with its own frame log (one log per slot, 0 or 1).
    std::unique_ptr<Running> start(const Target& target, bool exitAtFirst, int slot = 0);

private:
    Paths paths_;
    bool ok_ = false;
    std::string scratch_;
    std::unique_ptr<testsupport::Xvfb> server_;
    std::unique_ptr<testsupport::XDriver> x_;
    std::unique_ptr<FrameLogFile> logs_[2];
};

} // namespace vbench
