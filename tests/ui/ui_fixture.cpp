// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include "internal.h"
#include "x11/x11.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

namespace uitest {

namespace {

std::map<std::pair<HWND, UINT>, int> g_counts;
std::atomic<int> g_ownerPaints{0};

// The paint probe. The driver thread may not ask the layer whether a window
// has painted, so it sends the window an X client message. The layer's loop
// reads it like any event, after the exposures the server sent before it
// (those of the mapping the driver saw), and this hook answers on the UI
// thread from the layer's own update state; a yes comes after an XSync, so
// what the paints drew is on the screen by then.
constexpr char kProbeAtom[] = "VANTRIC_TEST_PAINT_PROBE";
struct ProbeAnswer {
    std::mutex mutex;
    std::condition_variable given;
    long token = 0;
    bool painted = false;
} g_probe;

bool OwesPaint(HWND hwnd) {
    if (GetUpdateRect(hwnd, nullptr, FALSE))
        return true;
    for (HWND child : plat::child_windows(hwnd))
        if (OwesPaint(child))
            return true;
    return false;
}

bool AnswerPaintProbe(XEvent& e) {
    static Display* interned = nullptr;
    static Atom probe = 0;
    if (e.type != ClientMessage)
        return false;
    if (interned != e.xclient.display) {
        interned = e.xclient.display;
        probe = XInternAtom(interned, kProbeAtom, False);
    }
    if (e.xclient.message_type != probe)
        return false;
    // A menu popup is no window of the layer's: it paints as its exposures
    // are read, and those came before the probe.
    HWND hwnd = plat::x11::hwnd_from_xwindow(e.xclient.window);
    bool painted = !hwnd || !OwesPaint(hwnd);
    if (painted)
        XSync(e.xclient.display, False);
    {
        std::lock_guard lock(g_probe.mutex);
        g_probe.token = e.xclient.data.l[0];
        g_probe.painted = painted;
    }
    g_probe.given.notify_all();
    return true;
}

[[maybe_unused]] const bool g_probeHooked = (plat::x11::add_xevent_hook(&AnswerPaintProbe), true);

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++g_counts[{hwnd, msg}];
    if (msg == WM_PAINT)
        ++g_ownerPaints;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

Watchdog::Watchdog(std::chrono::seconds limit, std::string what)
    : thread_([this, limit, what = std::move(what)] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return cancelled_; })) {
              std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", what.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::_Exit(3);
          }
      }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    done_.notify_all();
    thread_.join();
}

Driver::Driver(std::function<void(testsupport::XDriver&)> script)
    : thread_([script = std::move(script)] {
          testsupport::XDriver x(std::getenv("DISPLAY"));
          if (x.ok())
              script(x);
      }) {}

Driver::~Driver() {
    thread_.join();
}

const char* OwnerClass() {
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "UiTestOwner";
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return "UiTestOwner";
}

Owner::Owner(int x, int y, int width, int height) {
    hwnd_ = CreateWindowEx(0, OwnerClass(), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width,
                           height, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    EXPECT_NE(hwnd_, nullptr);
    Pump();
    reset();
}

Owner::~Owner() {
    if (IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    Pump();
}

int Owner::paintsOfAll() {
    return g_ownerPaints;
}

::Window Owner::xwin() const {
    return plat::x11::xwindow(hwnd_);
}

int Owner::count(UINT message) const {
    auto it = g_counts.find({hwnd_, message});
    return it == g_counts.end() ? 0 : it->second;
}

void Owner::reset() {
    std::erase_if(g_counts, [this](const auto& kv) { return kv.first.first == hwnd_; });
}

std::optional<::Window> WaitForDialog(testsupport::XDriver& x, const std::string& title) {
    auto win = x.waitForTitle(title, std::chrono::seconds(10));
    if (win && !WaitPainted(x, *win))
        return std::nullopt;
    return win;
}

bool WaitPainted(testsupport::XDriver& x, ::Window win) {
    // Asked again while paints are owed: each probe is read one turn of the
    // loop after the one before, so the answers follow the loop's progress.
    static std::atomic<long> tokens{0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Atom probe = XInternAtom(x.display(), kProbeAtom, False);
    for (;;) {
        long token = ++tokens;
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = win;
        ev.xclient.message_type = probe;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = token;
        XSendEvent(x.display(), win, False, NoEventMask, &ev);
        XFlush(x.display());
        std::unique_lock lock(g_probe.mutex);
        if (!g_probe.given.wait_until(lock, deadline, [&] { return g_probe.token == token; }))
            return false;
        if (g_probe.painted)
            return true;
    }
}

} // namespace uitest
