// SPDX-License-Identifier: MIT
// Update regions, painting and device contexts.
#pragma once

#include "types.h"

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase); // null rect: whole client area
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// A window's own device context: the same handle on every call, valid until
// the window is destroyed and released with it.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);

// Solid brushes and filling. A class background may also be a system colour
// index + 1 given as a brush.
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH GetSysColorBrush(int index); // shared; DeleteObject leaves it alone
COLORREF GetSysColor(int index);
BOOL DeleteObject(HBRUSH brush);
int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush); // client coordinates
