// SPDX-License-Identifier: MIT
// A private headless kwin for tests: `kwin_wayland --virtual` on one output
// of a given size (device pixels) and scale, inside a session bus of its own
// (dbus-run-session; the bus lets the root test process in). Pictures
// through kwin's ScreenShot2 D-Bus interface (its permission check off),
// sizes through a kwin script, input and the window list through the
// kwin-desk tool (tools/kwin_desk), which kwin serves only as a client of
// its own user. The installed kwin_wayland carries a file capability that a
// container may refuse to exec; a copy in the runtime directory carries none.
// Windows have no decorations (a rule for all) and open at the output's
// top-left, so a window's rectangle is its surface's; no animations.
#pragma once

#include "compositor_driver.h"
#include "headless_compositor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;

namespace testsupport {

// A client's window as kwin lists it: the id is kwin-desk's number for it,
// the rectangle in device pixels of the output.
struct KWinWindow : ListedWindow {
    std::string uuid; // kwin's own name for it
};

class KWin : public HeadlessCompositor {
public:
    // desk: the kwin-desk tool's path. width, height: the output's device
    // pixels; scale: its scale (1.5 makes it 150 %).
    KWin(std::string desk, int width, int height, double scale);
    ~KWin() override;

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }

    // Output pixels (device pixels) as 0xRRGGBB, row by row, black beyond
    // the output; empty on failure.
    std::vector<std::uint32_t> grab(const XRect& r);
    // A kwin-desk command (see its top comment); true on "ok". Positions
    // in its commands are in the output's units: pointer() and touch()
    // take device pixels and turn them into those.
    bool desk(const std::string& command, std::vector<std::string>* lines = nullptr);
    bool pointer(int x, int y);
    bool touch(const char* what, int id, int x, int y); // "down" or "move"
    std::vector<KWinWindow> windows();
    // Sets a window's rectangle (device pixels) through a kwin script.
    bool place(const KWinWindow& w, const XRect& r);

    void kill() override;

private:
    std::string desk_;
    int width_, height_;
    double scale_;
    GDBusConnection* bus_ = nullptr;
    int deskIn_ = -1, deskOut_ = -1;
    std::string deskRead_; // read from kwin-desk, not yet a whole line
    int scripts_ = 0;
    bool connectBus();
    bool startDesk();
    std::optional<std::string> deskLine();
    double units(int pixels) const { return pixels / scale_; }
};

// For a gtest program: one compositor (800 x 600, scale 1) for all of it;
// null (and a line on stderr) if it did not start.
KWin* StartSharedKWin(const std::string& desk);

} // namespace testsupport
