// SPDX-License-Identifier: MIT
// The end-to-end driver on the test bed's headless kwin: windows, input and
// the close request through kwin-desk, pixels through ScreenShot2, sizes
// through a kwin script (kwin.h). A window's id is kwin-desk's number.
#pragma once

#include "compositor_driver.h"
#include "kwin.h"

namespace testsupport {

class KWinDriver final : public CompositorDriver {
public:
    explicit KWinDriver(KWin& kwin) : kwin_(kwin) {}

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

    // A one-finger drag: down at (x, y), through DragPath, up; each step a
    // touch frame. With `second`, another finger goes down at that point
    // after the first and lifts before it, not moving.
    void touchDrag(int x, int y, int dx, int dy, std::optional<std::pair<int, int>> second = {});

private:
    std::vector<ListedWindow> listed() override;
    KWin& kwin_;
};

} // namespace testsupport
