// SPDX-License-Identifier: MIT
// Menu bars: a frame's menu is drawn by this layer above its client area.
#pragma once

#include "types.h"

BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
