// SPDX-License-Identifier: MIT
#include "cage.h"

#include "grim.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

// Each step needs the one before it (directory, then process, then socket), so the chain stops at
// the first failure. kill() then reaps whatever had been started, while the failing step's text
// stays in error_.
Cage::Cage() {
    if (!prepare("cage", {}) ||
        !start({"cage", "--", "sleep", "infinity"},
               {{"WLR_BACKENDS", "headless"},
                {"WLR_LIBINPUT_NO_DEVICES", "1"},
                {"WLR_RENDERER", "pixman"}},
               "cage.log") ||
        !waitSocket([](const CompositorProbe& p) {
            return p.has({"wl_output", "xdg_wm_base", "zxdg_decoration_manager_v1",
                          "zwlr_screencopy_manager_v1"});
        }))
        kill();
}

std::vector<std::uint32_t> Cage::grab() {
    return GrimGrab(*this, {0, 0, kWidth, kHeight});
}

Cage* StartSharedCage() {
    static Cage* compositor = nullptr;
    if (!compositor) {
        compositor = new Cage;
        // The lambda can use the pointer without a capture because it is static. Deleting the
        // object at exit ends cage and removes its runtime directory.
        std::atexit([] { delete compositor; });
        if (!compositor->ok()) {
            std::fprintf(stderr, "tests: could not start headless cage: %s\n",
                         compositor->error().c_str());
            return nullptr;
        }
    }
    return compositor;
}

} // namespace testsupport
