// SPDX-License-Identifier: MIT
// Modal dialogs built from dialog templates, and message boxes.
#pragma once

#include "types.h"

// Runs the dialog modally; its owner takes no input meanwhile. Result: the
// value given to EndDialog, or -1 if the dialog could not be made.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);

// A modal box with caption, text and OK. Also writes "caption: text" to stderr.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The 3D look for dialogs and their controls, and the menu bar.
BOOL Enable3dLook(BOOL enable);
