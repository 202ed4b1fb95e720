// SPDX-License-Identifier: MIT
#include "session.h"

#include "x_desk.h"
#if VBENCH_WAYLAND
#include "sway_desk.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vbench {

// Wide enough for two 1280x960 views side by side, and for a drag of 1000
// pixels each way from inside either window.
constexpr int kScreenWidth = 2800, kScreenHeight = 1200;

Session::Session(Paths paths, System system) : paths_(std::move(paths)) {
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
    if (system == System::X11) {
        auto x = std::make_unique<XDesk>(std::to_string(kScreenWidth) + "x" +
                                         std::to_string(kScreenHeight) + "x24");
        if (!x->ok()) {
            std::fprintf(stderr, "bench: the virtual display (Xvfb) did not start\n");
            return;
        }
        x_ = &x->x();
        desk_ = std::move(x);
        preload_ = paths_.preload;
    } else {
#if VBENCH_WAYLAND
        auto sway = std::make_unique<SwayDesk>(paths_.vpointer, kScreenWidth, kScreenHeight);
        if (!sway->ok()) {
            std::fprintf(stderr, "bench: headless sway: %s\n", sway->error().c_str());
            return;
        }
        desk_ = std::move(sway);
        preload_ = paths_.preloadWl;
#else
        std::fprintf(stderr, "bench: built without the Wayland packages\n");
        return;
#endif
    }
    for (int i = 0; i < 2; ++i)
        logs_[i] = std::make_unique<FrameLogFile>(scratch_ + "/frames" + std::to_string(i));
    ok_ = logs_[0]->ok() && logs_[1]->ok();
    if (!ok_)
        std::fprintf(stderr, "bench: cannot open the frame logs\n");
}

Session::~Session() {
    x_ = nullptr;
    desk_.reset();
    if (!scratch_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
}

std::unique_ptr<Running> Session::start(const Target& target, bool exitAtFirst, int slot) {
    return std::make_unique<Running>(target, *logs_[slot], exitAtFirst, preload_,
                                     scratch_ + "/stderr" + std::to_string(slot),
                                     desk_->programEnv());
}

} // namespace vbench
