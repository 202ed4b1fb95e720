// SPDX-License-Identifier: MIT
// The end-to-end driver on the test bed's headless sway: windows from
// `swaymsg -t get_tree`, pixels by grim, the pointer by vpointer, keys by
// wtype, the close request and sizes by swaymsg commands on a container.
// A window's id is its sway container id.
#pragma once

#include "compositor_driver.h"
#include "json.h"
#include "sway.h"

namespace testsupport {

// A client's window as the compositor's tree describes it (output pixels
// are layout pixels).
using SwayWindow = ListedWindow;

// The client windows of a get_tree answer, depth first, tiled before floating.
std::vector<SwayWindow> SwayWindows(const Json& tree);

class WaylandDriver final : public CompositorDriver {
public:
    // Keeps a keyboard on the seat, for the programs it starts to bind.
    explicit WaylandDriver(Sway& sway);

    Environment programEnv() const override;
    std::vector<std::uint32_t> grab(const XRect& r) override;
    void moveTo(int x, int y) override;
    void button(Button b, bool press) override;
    void click(int x, int y, Button b) override;
    void drag(Button b, int x, int y, int dx, int dy, int step) override;
    void parkPointer() override;
    void tap(const char* keysymName, const std::vector<const char*>& modifiers) override;
    void close(WindowId win) override;
    void resize(WindowId win, int width, int height) override;

private:
    Sway& sway_;
    std::vector<ListedWindow> listed() override; // from the compositor's tree
    void command(WindowId win, const std::vector<std::string>& words);
};

} // namespace testsupport
