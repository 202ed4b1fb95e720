// SPDX-License-Identifier: MIT
// One of the real programs running on a test display, seen from outside
// through a Driver: its main window, its view, its menu bar, its message
// boxes, its end. On X the view and the popups are windows of their own; on
// Wayland they are found from the layout as shown (menu_pixels.h).
#pragma once

#include "backend.h"
#include "driver.h"
#include "process.h"
#include "x11_driver.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace programs {

using testsupport::WindowId;
using testsupport::XRect;

class Program {
public:
    // Starts `exe` on DISPLAY, driven by an X11Driver; extraEnv is added to
    // the environment (a DISPLAY there is the one the test watches too).
    explicit Program(const std::string& exe,
                     std::map<std::string, std::optional<std::string>> extraEnv = {});
    // The same with command-line arguments.
    Program(const std::string& exe, std::vector<std::string> args,
            std::map<std::string, std::optional<std::string>> extraEnv);
    // Starts `exe` on the driver's display.
    Program(std::unique_ptr<testsupport::Driver> driver, const std::string& exe,
            std::vector<std::string> args = {},
            std::map<std::string, std::optional<std::string>> extraEnv = {});

    // Windows are the program's own by their process, so that several
    // programs can run on one display.
    // Waits for the main window with this caption; false if it never came.
    bool waitForFrame(const std::string& caption);
    WindowId frame() const { return frame_; }
    testsupport::Driver& driver() { return *driver_; }
    // For the X-only checks; the program must run on an X11Driver.
    testsupport::XDriver& x();
    bool onX() const { return x11_ != nullptr; }

    // The view on the screen: on X its window, the largest shown below the
    // frame; on Wayland the frame's surface below the strip (the view fills
    // the client area, and sway draws no border).
    XRect view();
    XRect menuBar(); // the strip between the frame's top and the view
    // Resizes the frame so that the view gets this size; false if it did not.
    bool setViewSize(int width, int height);
    std::uint32_t viewPixel(int x, int y); // 0xRRGGBB, view coordinates
    // Waits until the program has handled everything sent to it so far and
    // the view's picture is on the screen; a wait that runs out fails the
    // test (and returns false). On Wayland it works the menu by keys.
    bool settle();

    // Menu titles found on the menu bar's pixels, as x ranges in root coordinates.
    std::vector<std::pair<int, int>> menuTitles();
    // The open menu's popup on the screen, if one is shown: on X a mapped
    // override-redirect window, on Wayland found by its pixels below the
    // strip (the pointer is parked out of the picture first).
    std::optional<XRect> popup();

    // Another top-level window of the program with this title (a dialog or
    // box); where the display tells no titles, any other window of it.
    std::optional<WindowId> waitForDialog(const std::string& title);

    // Ends: the result after the program's own exit (killed after the limit).
    testsupport::ChildResult finish(std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool running() { return child_.running(); }
    pid_t pid() const { return child_.pid(); }

private:
    bool ours(WindowId win);
    bool titled(WindowId win, const std::string& title);
    std::vector<std::pair<int, int>> scanMenuTitles(); // no wait
    WindowId viewWindow();                             // X only
    std::optional<int> stripHeight();                  // Wayland: from the strip's pixels
    std::optional<XRect> shownPopup();                 // Wayland, without parking
    bool settleByMenu();
    std::unique_ptr<testsupport::Driver> driver_;
    testsupport::X11Driver* x11_; // driver_, on X
    testsupport::Child child_;
    WindowId frame_ = 0;
    std::optional<int> strip_; // Wayland: the strip's height, the same at any size
};

// The program on the backend's display; null (with a failure) if the display did not start.
std::unique_ptr<Program> Start(Backend backend, const std::string& exe);

// Counts the lines of `text` that contain `needle`.
int countLines(const std::string& text, const std::string& needle);

} // namespace programs
