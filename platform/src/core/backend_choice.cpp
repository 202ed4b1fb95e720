// SPDX-License-Identifier: MIT
#include "backend_choice.h"

#include <string_view>

namespace plat {

std::vector<BackendKind> backends_to_try(const char* forced, const char* waylandDisplay) {
    const std::string_view force = forced ? forced : "";
    const bool named = waylandDisplay && *waylandDisplay;
    // With the default on, forcing "x11" while a Wayland display is named fails this test and
    // gives X11, then Wayland. Forcing "wayland" puts it first even with no display named; X11
    // still follows as the fallback.
    if (force == "wayland" || (force != "x11" && kWaylandByDefault && named))
        return {BackendKind::Wayland, BackendKind::X11};
    if (named)
        return {BackendKind::X11, BackendKind::Wayland};
    return {BackendKind::X11};
}

std::string no_display_line(const std::string& program, const std::string& displayName,
                            const std::string& firstWhy, const std::string& secondWhy) {
    return program + ": cannot open display \"" + displayName + "\": " + firstWhy + " and " +
           secondWhy;
}

} // namespace plat
