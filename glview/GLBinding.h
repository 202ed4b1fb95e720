// SPDX-License-Identifier: MIT
// The OpenGL binding both views carry. The fields stay members of each view
// (their order differs between the programs); these functions do the work
// on them, so each view's OnCreate and OnDestroy read as the steps they are.
#pragma once

#include <framework/afxwin.h>

namespace glview {

// The request both programs make; only the flags differ.
PIXELFORMATDESCRIPTOR RequestedPixelFormat(DWORD dwFlags);

// Chooses and sets the pixel format of hDC, falling back to format 1 when
// nothing matches. Sets nPixelFormat; 1 on success, 0 after a report.
BOOL SetupPixelFormat(HDC hDC, DWORD dwFlags, int& nPixelFormat);

// Creates the rendering context and makes it current. Sets hRC; a context
// that could not be made current is kept, for the view's OnDestroy to delete.
BOOL CreateRenderContext(HDC hDC, HGLRC& hRC);

// No context current on this thread any more, then hRC deleted and cleared.
void ReleaseRenderContext(HGLRC& hRC);

// The failure box of the binding and of the cube's buffer swap: format is
// "<call> returned error code %d.", code is GetLastError() taken right after the call.
void ReportError(LPCSTR format, DWORD code);

} // namespace glview
