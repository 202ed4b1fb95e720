// SPDX-License-Identifier: MIT
// What an end-to-end case asks of a display system, so that a case is
// written once and runs on each: the environment a program shows its windows
// with, its top-level windows and where they are, pixels, real pointer and key
// input, the close request, a new size, and waits on a state. One
// implementation per display system: X11Driver (x11_driver.h) over XDriver,
// WaylandDriver (wayland_driver.h) over Sway, MutterDriver (mutter_driver.h)
// over Mutter.
#pragma once

#include "xdriver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A window as its display system names it (an X window, a sway container):
// only the driver that gave it knows what it means.
using WindowId = std::uint64_t;

enum class Button { Left, Middle, Right };

// The button's name for the compositors' input tools: left, middle, right.
inline const char* ButtonName(Button b) {
    return b == Button::Middle ? "middle" : b == Button::Right ? "right" : "left";
}

using Environment = std::map<std::string, std::optional<std::string>>;

class Driver {
public:
    virtual ~Driver() = default;
    Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Whether title(), appId() and pid() say anything: mutter tells other
    // clients none of them.
    virtual bool knowsTitles() const { return true; }

    // The variables a program started by the test needs to reach this display.
    virtual Environment programEnv() const = 0;

    // Top-level windows of clients, shown now.
    virtual std::vector<WindowId> topLevels() = 0;
    virtual std::string title(WindowId win) = 0;
    // What a desktop entry matches the program by: WM_CLASS's class, or app_id.
    virtual std::string appId(WindowId win) = 0;
    virtual pid_t pid(WindowId win) = 0;  // the client's process; 0 if not known
    virtual XRect rect(WindowId win) = 0; // on the screen or output
    // The windows shown inside `win`, bottom first, as far as the display
    // system tells (a Wayland compositor's tree lists no subsurfaces).
    virtual std::vector<WindowId> children(WindowId win) = 0;
    // Waits for a shown top-level window whose predicate holds.
    virtual std::optional<WindowId>
    waitForWindow(const std::function<bool(WindowId)>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) = 0;
    virtual bool waitGone(WindowId win,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) = 0;

    // Pixels as 0xRRGGBB, row by row, as a person sees them.
    virtual std::vector<std::uint32_t> grab(const XRect& r) = 0;
    virtual std::uint32_t pixel(int x, int y) = 0; // 0xFFFFFFFF if it could not be read

    // Real input, in screen or output pixels; each call returns once the
    // display has taken it.
    virtual void moveTo(int x, int y) = 0;
    virtual void button(Button b, bool press) = 0;
    virtual void click(int x, int y, Button b = Button::Left) = 0;
    // Presses at (x, y), moves through DragPath (drag_path.h), releases.
    virtual void drag(Button b, int x, int y, int dx, int dy, int step = 2) = 0;
    // Moves the pointer where the display draws it into no picture of a
    // window (a compositor draws it into its screenshots, X does not).
    virtual void parkPointer() = 0;
    // A key by its keysym name, with modifier keys (keysym names) held around it.
    virtual void tap(const char* keysymName, const std::vector<const char*>& modifiers = {}) = 0;

    // What a window manager's close box or a compositor sends.
    virtual void close(WindowId win) = 0;
    // The size a window manager would give the top-level window.
    virtual void resize(WindowId win, int width, int height) = 0;

    // Waits until `pred` holds, looking again on the display's activity where
    // the driver can see it, else on a short re-check; false once the limit passed.
    virtual bool waitFor(const std::function<bool()>& pred,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) = 0;
    // Has the client of top-level `client` repaint `part` and waits until the
    // paint is on the screen (XDriver::waitRepainted); nullopt where the
    // display system has no such wait.
    virtual std::optional<bool>
    waitRepainted(WindowId client, WindowId part,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) = 0;
};

} // namespace testsupport
