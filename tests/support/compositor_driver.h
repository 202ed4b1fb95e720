// SPDX-License-Identifier: MIT
// What the end-to-end drivers on headless compositors share: the windows as
// the compositor lists them, read afresh on each question, waits by a short
// re-check (a compositor tells neither when a client's pixels change nor
// can make it repaint), a pixel as a one-pixel picture.
#pragma once

#include "driver.h"

namespace testsupport {

// A client's top-level window as its compositor lists it.
struct ListedWindow {
    WindowId id = 0;
    pid_t pid = 0;
    std::string appId, title;
    XRect rect; // in output pixels
};

class CompositorDriver : public Driver {
public:
    std::vector<WindowId> topLevels() override;
    std::string title(WindowId win) override;
    std::string appId(WindowId win) override;
    pid_t pid(WindowId win) override;
    XRect rect(WindowId win) override;
    std::vector<WindowId> children(WindowId win) override; // none listed
    std::optional<WindowId> waitForWindow(const std::function<bool(WindowId)>& pred,
                                          std::chrono::milliseconds limit) override;
    bool waitGone(WindowId win, std::chrono::milliseconds limit) override;
    std::uint32_t pixel(int x, int y) override;
    bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) override;
    std::optional<bool> waitRepainted(WindowId client, WindowId part,
                                      std::chrono::milliseconds limit) override; // nullopt

protected:
    virtual std::vector<ListedWindow> listed() = 0; // now, from the compositor
    std::optional<ListedWindow> find(WindowId win);
};

} // namespace testsupport
