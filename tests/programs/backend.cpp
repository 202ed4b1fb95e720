// SPDX-License-Identifier: MIT
#include "backend.h"

#include "x11_driver.h"
#ifdef VANTRIC_E2E_WAYLAND
#include "sway.h"
#include "wayland_driver.h"
#endif

#include <cstdlib>

namespace programs {

std::vector<Backend> AllBackends() {
#ifdef VANTRIC_E2E_WAYLAND
    return {Backend::X11, Backend::Wayland};
#else
    return {Backend::X11};
#endif
}

std::string BackendName(Backend backend) {
    return backend == Backend::X11 ? "X11" : "Wayland";
}

void PrintTo(Backend backend, std::ostream* os) {
    *os << BackendName(backend);
}

std::unique_ptr<testsupport::Driver> MakeDriver(Backend backend) {
    if (backend == Backend::X11) {
        const char* display = std::getenv("DISPLAY");
        return std::make_unique<testsupport::X11Driver>(display ? display : "");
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
