// SPDX-License-Identifier: MIT
// One benchmark run on one display system: a private Xvfb (never reset, so
// each start finds the server as a user's desktop would) or a private
// headless sway, a private warmed Mesa shader cache, a scratch folder, and
// the driver's own connection for input and geometry (the desk).
#pragma once

#include "desk.h"
#include "launch.h"
#include "xdriver.h"

#include <memory>
#include <string>

namespace vbench {

struct Paths {
    std::string vantric4, vantric2; // empty when the programs are not built
    std::string bare, bareText, preload, pixelFormat, frameworkBench;
    // The Wayland section's; empty where the Wayland packages were missing.
    std::string bareWl, preloadWl, vpointer, pixelFormatWl;
};

enum class System { X11, Wayland };

class Session {
public:
    Session(Paths paths, System system);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return ok_; }
    const Paths& paths() const { return paths_; }
    Desk& desk() { return *desk_; }
    testsupport::XDriver* x() { return x_; } // null on Wayland
    const std::string& scratch() const { return scratch_; }

    // Starts a target with its own frame log (one log per slot, 0 or 1).
    std::unique_ptr<Running> start(const Target& target, bool exitAtFirst, int slot = 0);

private:
    Paths paths_;
    bool ok_ = false;
    std::string scratch_;
    std::string preload_;
    std::unique_ptr<Desk> desk_;
    testsupport::XDriver* x_ = nullptr;
    std::unique_ptr<FrameLogFile> logs_[2];
};

} // namespace vbench
