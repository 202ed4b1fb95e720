// SPDX-License-Identifier: MIT
// Shared inside the framework only.
#pragma once

#include "framework/afxwin.h"

#include <string>

namespace afx {

// Window classes the framework registers on first use, with AfxWndProc.
LPCSTR FrameClassName(); // background COLOR_WINDOW
LPCSTR ViewClassName();  // no background: the view paints all of itself

// String resource id, or "" if there is none.
std::string LoadString(UINT nID);

// Field `index` of a '\n'-separated string, or "" past the end.
std::string Field(const std::string& text, int index);

} // namespace afx

namespace afx {

// Carries out --help, --version or a usage error; result: the exit status.
int RunArgumentsAction(const AfxArguments& args, LPCSTR exeName, LPCSTR appName);

} // namespace afx
