// SPDX-License-Identifier: MIT
// A test-side X client that drives and inspects another program's windows:
// finds them, reads their properties, sends real input with XTest and reads
// pixels back. It has its own connection, separate from the layer under test.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct XRect {
    int x = 0, y = 0, width = 0, height = 0; // x, y relative to the root window
};

class XDriver {
public:
    explicit XDriver(const std::string& displayName);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    Display* display() const { return dpy_; }
    ::Window root() const;

    // Top-level client windows (those with WM_STATE or WM_CLASS) currently
    // mapped, also inside a window manager's frames.
    std::vector<::Window> topLevels();
    // Waits for a mapped top-level window whose predicate holds.
    std::optional<::Window>
    waitForWindow(const std::function<bool(::Window)>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::optional<::Window>
    waitForTitle(const std::string& title,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool waitGone(::Window win, std::chrono::milliseconds limit = std::chrono::seconds(10));

    std::string title(::Window win);                                 // _NET_WM_NAME, else WM_NAME
    std::pair<std::string, std::string> wmClass(::Window win);       // instance, class
    std::vector<long> cardinals(::Window win, const char* property); // 32-bit format items
    std::optional<::Window> windowProperty(::Window win, const char* property);
    std::vector<::Window> children(::Window win); // mapped children, stacking order
    XRect geometry(::Window win);                 // in root coordinates
    bool isMapped(::Window win);

    // Input through XTest, in root coordinates; each call syncs.
    void moveTo(int x, int y);
    void button(unsigned button, bool press);
    void click(int x, int y, unsigned button = 1);
    // Presses `button` at (x, y), moves by (dx, dy) in steps of `step` pixels, releases.
    void drag(unsigned button, int x, int y, int dx, int dy, int step = 2);
    void key(const char* keysymName, bool press);
    void tap(const char* keysymName, const std::vector<const char*>& modifiers = {});
    // The window-manager close box: WM_DELETE_WINDOW.
    void close(::Window win);
    // Resizes a top-level window as a window manager would (there is none on Xvfb).
    void resize(::Window win, int width, int height);

    // Pixels as 0xRRGGBB, read from the screen (what a person sees: on a
    // screen with colour cells, through the installed colormap).
    std::uint32_t pixel(int rootX, int rootY);
    std::vector<std::uint32_t> grab(const XRect& r);
    bool savePng(const XRect& r, const std::string& path);

    // Waits until `pred` holds, looking again whenever this connection sees
    // X activity (a top-level window mapped, moved or gone, pixels drawn
    // anywhere on the screen) and at least every 10 ms for what no event
    // announces (a property, a process); false once the limit passed. The
    // events queued on this connection are taken and dropped.
    bool waitFor(const std::function<bool()>& pred,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Has the client that owns the top-level window `client` repaint `win`,
    // and waits until that paint is on the screen: then the client has also
    // handled every event that reached it before (see the definition).
    // The client must answer _NET_WM_PING. False if that did not happen in time.
    bool waitRepainted(::Window client, ::Window win,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Re-checks `pred` every 10 ms until it holds or the limit passes: for
    // states that no X connection of the caller announces (the layer's own
    // state in-process, another display, a process).
    static bool waitUntil(const std::function<bool()>& pred,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    using Clock = std::chrono::steady_clock;
    // The next event, waiting for it until the deadline; false if none came.
    bool nextEvent(XEvent& e, Clock::time_point deadline);
    void watch(bool on); // nests
    struct Watching {
        explicit Watching(XDriver& x) : x_(x) { x_.watch(true); }
        ~Watching() { x_.watch(false); }
        Watching(const Watching&) = delete;
        Watching& operator=(const Watching&) = delete;
        XDriver& x_;
    };
    // Pings `client` and waits for its answer on the root window.
    bool pinged(::Window client, Clock::time_point deadline);
    void throughColormap(std::vector<std::uint32_t>& pixels);
    ::Window clientIn(::Window frame); // the first mapped window with WM_STATE below frame
    Display* dpy_ = nullptr;
    int watching_ = 0;
    long rootMask_ = 0;    // this connection's selection on the root before watching
    int damageBase_ = -1;  // the DAMAGE extension's first event code; -1 without it
    XID screenDamage_ = 0; // drawing anywhere on the screen, reported once until cleared
};

} // namespace testsupport
