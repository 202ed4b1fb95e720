// SPDX-License-Identifier: MIT
// What the ui tests share: a plain owner window that counts its messages, a
// second thread that drives the screen through its own X connection while a
// modal loop runs on the test thread, and a watchdog that ends a hung test.
#pragma once

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "pump.h"
#include "xdriver.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace uitest {

// Ends the process with a message if not cancelled in time: a modal loop
// that never returns must fail the test, not hang the suite.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit, std::string what);
    ~Watchdog();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool cancelled_ = false;
    std::thread thread_;
};

// Runs `script` on a second thread with its own XDriver connection; joined
// on destruction. The script must not call the layer (one UI thread).
class Driver {
public:
    explicit Driver(std::function<void(testsupport::XDriver&)> script);
    ~Driver();

private:
    std::thread thread_;
};

// The class of the windows below; their messages are counted.
const char* OwnerClass();

// A visible top-level window whose messages are counted, by message.
class Owner {
public:
    explicit Owner(int x = 100, int y = 100, int width = 500, int height = 400);
    ~Owner();
    HWND hwnd() const { return hwnd_; }
    ::Window xwin() const;
    int count(UINT message) const;
    void reset();
    // WM_PAINTs of all owners so far; the one count a driver thread may read.
    static int paintsOfAll();

private:
    HWND hwnd_ = nullptr;
};

using testsupport::Pump;

// The X window of our mapped top-level window titled `title` (the driver's view).
std::optional<::Window> WaitForDialog(testsupport::XDriver& x, const std::string& title);
// Waits until our mapped window and its children owe no paint and what they
// drew is on the screen (asked of the UI thread, see the definition); false
// if that did not happen within 5 s.
bool WaitPainted(testsupport::XDriver& x, ::Window win);
// Centre of the rectangle, in root coordinates.
inline POINT Centre(const testsupport::XRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}
// 0xRRGGBB of a COLORREF, as the driver reads pixels.
inline std::uint32_t Rgb(COLORREF c) {
    return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

} // namespace uitest
