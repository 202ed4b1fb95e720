// SPDX-License-Identifier: MIT
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vbench {

// Wide enough for two 1280x960 views side by side, and for a drag of 1000
// pixels each way from inside either window.
constexpr const char* kScreen = "2800x1200x24";

Session::Session(Paths paths) : paths_(std::move(paths)) {
    char scratch[] = "/tmp/vbench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::fprintf(stderr, "bench: cannot make a scratch folder in /tmp\n");
        return;
    }
    scratch_ = scratch;
    // Every child inherits these: Mesa's shader cache in the scratch folder,
    // warmed by the first runs, so the user's cache neither helps nor hurts.
    setenv("MESA_SHADER_CACHE_DIR", (scratch_ + "/shader-cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch_ + "/config").c_str(), 1);
    server_ =
        std::make_unique<testsupport::Xvfb>(std::vector<std::string>{"-screen", "0", kScreen});
    if (!server_->ok()) {
        std::fprintf(stderr, "bench: the virtual display (Xvfb) did not start\n");
        return;
    }
    setenv("DISPLAY", server_->display().c_str(), 1);
    x_ = std::make_unique<testsupport::XDriver>(server_->display());
    for (int i = 0; i < 2; ++i)
        logs_[i] = std::make_unique<FrameLogFile>(scratch_ + "/frames" + std::to_string(i));
    ok_ = x_->ok() && logs_[0]->ok() && logs_[1]->ok();
    if (!ok_)
        std::fprintf(stderr, "bench: cannot open the virtual display or the frame logs\n");
}

Session::~Session() {
    x_.reset();
    if (server_)
        server_->kill();
    if (!scratch_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
}

std::unique_ptr<Running> Session::start(const Target& target, bool exitAtFirst, int slot) {
    return std::make_unique<Running>(target, *logs_[slot], exitAtFirst, paths_.preload,
                                     scratch_ + "/stderr" + std::to_string(slot));
}

} // namespace vbench
