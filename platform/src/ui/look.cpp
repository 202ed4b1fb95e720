// SPDX-License-Identifier: MIT
// The 3D look: grey dialog faces with bevelled buttons, and a bevelled menu
// bar and popups. Without it, dialogs are white and framed by plain lines.
// It is a switch for the whole program, read at every paint.
#include "ui/ui.h"

namespace plat::ui {

namespace {
// A choice of the program's, kept across a reopen of the display.
bool g_look3d = false;
} // namespace

bool look_3d() {
    return g_look3d;
}

COLORREF dialog_face() {
    return GetSysColor(g_look3d ? COLOR_BTNFACE : COLOR_WINDOW);
}

} // namespace plat::ui

BOOL Enable3dLook(BOOL enable) {
    plat::ui::g_look3d = enable != FALSE;
    return TRUE;
}
