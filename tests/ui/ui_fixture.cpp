// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include "internal.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

namespace uitest {

namespace {

std::map<std::pair<HWND, UINT>, int> g_counts;
std::atomic<int> g_ownerPaints{0};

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
    return plat::xwindow(hwnd_);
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
    // Painted: more than the background shows (every window waited for has
    // text or a frame), and the picture holds still for a few reads.
    std::vector<std::uint32_t> last;
    int same = 0;
    return testsupport::XDriver::waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            auto now = x.grab(x.geometry(win));
            bool drawn = std::any_of(now.begin(), now.end(), [&](auto px) { return px != now[0]; });
            same = drawn && now == last ? same + 1 : 0;
            last = std::move(now);
            return same >= 3;
        },
        std::chrono::seconds(5));
}

} // namespace uitest
