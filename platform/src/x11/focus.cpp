// SPDX-License-Identifier: MIT
// The keyboard focus and the pointer grab on X. Capture is an active pointer
// grab on the capturing window, so the server itself sends every pointer
// event there, also from outside it. During a button press the server already
// holds an implicit grab on the pressed window; grabbing the same window
// turns it into an active grab and keeps the events coming.
#include "x11/connection.h"

namespace plat::x11 {

void Connection::give_focus(HWND topLevel) {
    Surface* s = surface(topLevel);
    if (!s)
        return;
    XErrorTrap trap; // fails harmlessly while the window is not yet viewable
    XSetInputFocus(display, s->xwin, RevertToParent, CurrentTime);
}

DWORD Connection::grab_pointer(HWND window) {
    Surface* s = surface(window);
    if (!s)
        return ERROR_INVALID_WINDOW_HANDLE;
    XErrorTrap trap;
    int status = XGrabPointer(display, s->xwin, False,
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (trap.finish() != 0 || status != GrabSuccess)
        return status == AlreadyGrabbed || status == GrabFrozen ? ERROR_ACCESS_DENIED
                                                                : ERROR_INVALID_OPERATION;
    return ERROR_SUCCESS;
}

void Connection::release_pointer() {
    XUngrabPointer(display, CurrentTime);
}

} // namespace plat::x11
