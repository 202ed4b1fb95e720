// SPDX-License-Identifier: MIT
// For tests that are Wayland clients of the shared sway themselves.
#pragma once

#include "display.h"
#include "sway.h"

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

inline std::string socket_of(const Sway& sway) {
    auto env = sway.clientEnv();
    return *env["XDG_RUNTIME_DIR"] + "/" + *env["WAYLAND_DISPLAY"];
}

// Runs the connection's listeners until `pred` holds; false after `limit`.
// Looks again at least every 20 ms for what the connection does not
// announce (the compositor's pictures).
inline bool dispatch_until(plat::wl::Display& d, const std::function<bool()>& pred,
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        d.dispatch();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > deadline || d.lost())
            return false;
        d.wait(20);
    }
}

} // namespace testsupport
