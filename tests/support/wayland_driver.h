// SPDX-License-Identifier: MIT
// The end-to-end driver on the test bed's headless sway: windows from
// `swaymsg -t get_tree`, pixels by grim, the pointer by vpointer, keys by
// wtype, the close request and sizes by swaymsg commands on a container.
// A window's id is its sway container id.
#pragma once

#include "driver.h"
#include "json.h"
#include "sway.h"

namespace testsupport {

// A client's window as the compositor's tree describes it.
struct SwayWindow {
    WindowId id = 0;
    pid_t pid = 0;
    std::string appId, title;
    XRect rect; // in output (layout) pixels
};

// The client windows of a get_tree answer, depth first, tiled before floating.
std::vector<SwayWindow> SwayWindows(const Json& tree);

class WaylandDriver final : public Driver {
public:
    // Keeps a keyboard on the seat, for the programs it starts to bind.
    explicit WaylandDriver(Sway& sway);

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
    Sway& sway_;
    std::vector<SwayWindow> windows(); // now, from the compositor's tree
    std::optional<SwayWindow> find(WindowId win);
    void command(WindowId win, const std::vector<std::string>& words);
};

} // namespace testsupport
