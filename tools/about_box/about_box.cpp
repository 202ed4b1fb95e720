// SPDX-License-Identifier: MIT
// about_box: shows a program's About box (dialog 100 of the resources linked
// into this tool) on its own, with no frame behind it, until it is closed.
// tools/about-shot runs it on a virtual display and saves a screenshot.
#include "platform/platform.h"

int main() {
    if (!PlatformOpenDisplay("about_box"))
        return 1;
    Enable3dLook(TRUE);
    INT_PTR result =
        DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(100), nullptr, nullptr, 0);
    PlatformCloseDisplay();
    return result == -1 ? 1 : 0;
}
