// SPDX-License-Identifier: MIT
// The end-to-end driver on the test bed's headless mutter: windows found in
// the screen cast's picture (mutter_windows.h), pixels from it, the pointer
// and keys through its remote desktop session, the close request by a click
// on libdecor's close button and sizes by a drag of the frame's corner, as a
// person does it. A window's id is its title bar's corner. Mutter tells
// other clients neither a window's title, app_id nor process: this driver
// knows none of them, and the programs it drives run one at a time.
#pragma once

#include "driver.h"
#include "mutter.h"
#include "mutter_windows.h"

namespace testsupport {

class MutterDriver final : public Driver {
public:
    explicit MutterDriver(Mutter& mutter);

    bool knowsTitles() const override { return false; }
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

    // The windows on the monitor now, with their title bars.
    std::vector<DecoratedWindow> windows();
    std::optional<DecoratedWindow> find(WindowId win);
    Mutter& mutter() { return mutter_; }

private:
    Mutter& mutter_;
};

} // namespace testsupport
