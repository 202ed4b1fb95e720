// SPDX-License-Identifier: MIT
#include "pump.h"

#include "internal.h"
#include "x11/x11.h"
#include "xdriver.h"

namespace testsupport {

int Pump() {
    int dispatched = 0;
    for (int round = 0; round < 100; ++round) {
        if (Display* d = plat::x11::display())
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
    // Another client's doing (a window manager, a driver thread) may still be on its way.
    return XDriver::waitUntil(
        [&] {
            Pump();
            return pred();
        },
        limit);
}

} // namespace testsupport
