// SPDX-License-Identifier: MIT
// Vantric4 with its first SwapBuffers made to fail through the test seam, so
// that it shows its message box over the frame, as a real failure would.
#include <platform/seam.h>

namespace {
const bool g_armed = [] {
    SeamFail(SeamCall::SwapBuffers, 2000, 1);
    return true;
}();
} // namespace
