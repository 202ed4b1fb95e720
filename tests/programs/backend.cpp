// SPDX-License-Identifier: MIT
#include "backend.h"

#include "x11_driver.h"
#ifdef VANTRIC_E2E_WAYLAND
#include "sway.h"
#include "wayland_driver.h"
#endif
#ifdef VANTRIC_E2E_KWIN
#include "kwin_driver.h"
#endif
#ifdef VANTRIC_E2E_MUTTER
#include "mutter_driver.h"
#endif

#include <cstdlib>

namespace programs {

// Lists the display systems that end-to-end cases run on and makes the driver for a chosen one.
// The VANTRIC_E2E_ macros decide at compile time which rows are listed, and the menu-key list is
// filtered from the full one. Mutter is not in either list, but it has a name and can be asked for
// directly. When a driver cannot be made, MakeDriver records a test failure and returns null.
std::vector<Backend> AllBackends() {
    return {
        Backend::X11,
#ifdef VANTRIC_E2E_WAYLAND
        Backend::Wayland,
#endif
#ifdef VANTRIC_E2E_KWIN
        Backend::KWin,
#endif
    };
}

std::vector<Backend> MenuKeyBackends() {
    std::vector<Backend> out = AllBackends();
    std::erase_if(out, [](Backend b) { return !TakesMenuKeys(b); });
    return out;
}

bool TakesMenuKeys(Backend backend) {
    return backend != Backend::KWin;
}

// The cube tests use these names as test name suffixes, so they have to stay unique and
// alphanumeric for gtest.
std::string BackendName(Backend backend) {
    switch (backend) {
    case Backend::X11:
        return "X11";
    case Backend::Wayland:
        return "Wayland";
    case Backend::KWin:
        return "KWin";
    case Backend::Mutter:
        return "Mutter";
    }
    return "?";
}

// gtest finds this by argument-dependent lookup, so it must stay in Backend's namespace.
void PrintTo(Backend backend, std::ostream* os) {
    *os << BackendName(backend);
}

std::unique_ptr<testsupport::Driver> MakeDriver(Backend backend) {
    if (backend == Backend::X11) {
        // getenv gives null when DISPLAY is unset; the driver then gets an empty string.
        const char* display = std::getenv("DISPLAY");
        return std::make_unique<testsupport::X11Driver>(display ? display : "");
    }
#ifdef VANTRIC_E2E_KWIN
    if (backend == Backend::KWin) {
        if (testsupport::KWin* kwin = testsupport::StartSharedKWin(KWIN_DESK))
            return std::make_unique<testsupport::KWinDriver>(*kwin);
        ADD_FAILURE() << "headless kwin did not start (see its line above)";
        return nullptr;
    }
#endif
    // Tested outside the #ifdef so that a build without mutter reports that, rather than going on
    // to the sway code below.
    if (backend == Backend::Mutter) {
#ifdef VANTRIC_E2E_MUTTER
        if (testsupport::Mutter* mutter = testsupport::StartSharedMutter())
            return std::make_unique<testsupport::MutterDriver>(*mutter);
        ADD_FAILURE() << "headless mutter did not start (see its line above)";
#else
        ADD_FAILURE() << "built without the mutter test bed";
#endif
        return nullptr;
    }
#ifdef VANTRIC_E2E_WAYLAND
    if (testsupport::Sway* sway = testsupport::StartSharedSway(VPOINTER))
        return std::make_unique<testsupport::WaylandDriver>(*sway);
    ADD_FAILURE() << "headless sway did not start (see its line above)";
#else
    ADD_FAILURE() << "built without Wayland";
#endif
    return nullptr;
}

} // namespace programs
