// SPDX-License-Identifier: MIT
#include "pump.h"

#include "internal.h"

#include <thread>

namespace testsupport {

int Pump() {
    int dispatched = 0;
    for (int round = 0; round < 100; ++round) {
        if (Display* d = plat::display())
            XSync(d, False);
        int now = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            ++now;
        }
        if (now == 0)
            break;
        dispatched += now;
    }
    return dispatched;
}

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Pump();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Another client's doing (a window manager, a driver thread) may still be on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace testsupport
