// SPDX-License-Identifier: MIT
// The end-to-end driver on an X display: a thin adapter over XDriver, whose
// own connection it opens; the X-only checks reach that through x().
#pragma once

#include "driver.h"
#include "xdriver.h"

namespace testsupport {

// Lets tests written against Driver run on an X server. Calls that look at windows, send input or
// wait go to the one XDriver member, so they share its connection and run in the order they are
// made. A window id from here, cast to ::Window, also names the same window in calls made through
// x().
class X11Driver final : public Driver {
public:
    explicit X11Driver(const std::string& displayName);

    // The reference is valid only as long as this driver lives.
    XDriver& x() { return x_; }

    Environment programEnv() const override;
    std::vector<WindowId> topLevels() override;
    std::string title(WindowId win) override;
    std::string appId(WindowId win) override;
    pid_t pid(WindowId win) override;
    XRect rect(WindowId win) override;
    std::vector<WindowId> children(WindowId win) override;
    std::optional<WindowId> waitForWindow(const std::function<bool(WindowId)>& pred,
                                          std::chrono::milliseconds limit) override;
    bool waitGone(WindowId win, std::chrono::milliseconds limit) override;
    std::vector<std::uint32_t> grab(const XRect& r) override;
    std::uint32_t pixel(int x, int y) override;
    void moveTo(int x, int y) override;
    void button(Button b, bool press) override;
    void click(int x, int y, Button b) override;
    void drag(Button b, int x, int y, int dx, int dy, int step) override;
    void parkPointer() override;
    void tap(const char* keysymName, const std::vector<const char*>& modifiers) override;
    void close(WindowId win) override;
    void resize(WindowId win, int width, int height) override;
    bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) override;
    std::optional<bool> waitRepainted(WindowId client, WindowId part,
                                      std::chrono::milliseconds limit) override;

private:
    // Kept for programEnv(), so that the programs started open the same display as x_.
    std::string displayName_;
    // Not copyable, which makes the whole driver not copyable.
    XDriver x_;
};

} // namespace testsupport
