// SPDX-License-Identifier: MIT
#include "compositor_driver.h"

namespace testsupport {

std::optional<ListedWindow> CompositorDriver::find(WindowId win) {
    // The list is a temporary that lives only as long as the loop, so the match is handed back as
    // a copy.
    for (ListedWindow& w : listed())
        if (w.id == win)
            return w;
    return std::nullopt;
}

std::vector<WindowId> CompositorDriver::topLevels() {
    std::vector<WindowId> out;
    for (const ListedWindow& w : listed())
        out.push_back(w.id);
    return out;
}

// Empty when the window is no longer listed. Each of these getters takes its own listing, so two
// calls in a row may describe different moments.
std::string CompositorDriver::title(WindowId win) {
    auto w = find(win);
    return w ? w->title : std::string();
}

std::string CompositorDriver::appId(WindowId win) {
    auto w = find(win);
    return w ? w->appId : std::string();
}

pid_t CompositorDriver::pid(WindowId win) {
    auto w = find(win);
    return w ? w->pid : 0;
}

XRect CompositorDriver::rect(WindowId win) {
    auto w = find(win);
    return w ? w->rect : XRect{};
}

std::vector<WindowId> CompositorDriver::children(WindowId) {
    return {};
}

std::optional<WindowId> CompositorDriver::waitForWindow(const std::function<bool(WindowId)>& pred,
                                                        std::chrono::milliseconds limit) {
    // Carries the id out of the lambda. It stays empty on a timeout, which is why the result of
    // waitFor() can be ignored; if several windows match, the first in listing order wins.
    std::optional<WindowId> found;
    waitFor(
        [&] {
            for (const ListedWindow& w : listed())
                if (pred(w.id)) {
                    found = w.id;
                    return true;
                }
            return false;
        },
        limit);
    return found;
}

bool CompositorDriver::waitGone(WindowId win, std::chrono::milliseconds limit) {
    return waitFor([&] { return !find(win); }, limit);
}

std::uint32_t CompositorDriver::pixel(int x, int y) {
    auto v = grab({x, y, 1, 1});
    // No real pixel can equal the failure value: colours fill 24 bits, so white is 0x00FFFFFF.
    return v.empty() ? 0xFFFFFFFFu : v[0];
}

bool CompositorDriver::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    return XDriver::waitUntil(pred, limit);
}

std::optional<bool> CompositorDriver::waitRepainted(WindowId, WindowId, std::chrono::milliseconds) {
    // Means that no such wait exists here, which is different from false, a wait that timed out.
    return std::nullopt;
}

} // namespace testsupport
