// SPDX-License-Identifier: MIT
#include "GLBinding.h"

namespace glview {

// Gives a device context a pixel format and an OpenGL context through WGL, and takes the context
// away again. SetupPixelFormat has to succeed before CreateRenderContext, because wglCreateContext
// needs a format already set on the device context. ReleaseRenderContext undoes the context alone;
// the format stays with the window.
PIXELFORMATDESCRIPTOR RequestedPixelFormat(DWORD dwFlags) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = dwFlags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cRedBits = 8;
    pfd.cRedShift = 16;
    pfd.cGreenBits = 8;
    pfd.cGreenShift = 8;
    pfd.cBlueBits = 8;
    pfd.cBlueShift = 0;
    pfd.cAlphaBits = 0;
    pfd.cAlphaShift = 0;
    pfd.cAccumBits = 64;
    pfd.cAccumRedBits = 16;
    pfd.cAccumGreenBits = 16;
    pfd.cAccumBlueBits = 16;
    pfd.cAccumAlphaBits = 0;
    pfd.cDepthBits = 32;
    pfd.cStencilBits = 8;
    pfd.cAuxBuffers = 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    pfd.bReserved = 0;
    pfd.dwLayerMask = 0;
    pfd.dwVisibleMask = 0;
    pfd.dwDamageMask = 0;
    return pfd;
}

BOOL SetupPixelFormat(HDC hDC, DWORD dwFlags, int& nPixelFormat) {
    PIXELFORMATDESCRIPTOR pfd = RequestedPixelFormat(dwFlags);
    nPixelFormat = ChoosePixelFormat(hDC, &pfd);
    if (nPixelFormat == 0) {
        nPixelFormat = 1;
        // Pixel formats count from 1, so 1 is the first one. The call also overwrites pfd, so
        // SetPixelFormat gets the description of that format and not the request that failed.
        if (DescribePixelFormat(hDC, nPixelFormat, sizeof(PIXELFORMATDESCRIPTOR), &pfd) == 0) {
            ReportError("DescribePixelFormat returned error code %d.", GetLastError());
            return FALSE;
        }
    }
    if (!SetPixelFormat(hDC, nPixelFormat, &pfd)) {
        ReportError("SetPixelFormat returned error code %d.", GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CreateRenderContext(HDC hDC, HGLRC& hRC) {
    hRC = wglCreateContext(hDC);
    if (hRC == nullptr) {
        ReportError("wglCreateContext returned error code %d.", GetLastError());
        return FALSE;
    }
    if (!wglMakeCurrent(hDC, hRC)) {
        ReportError("wglMakeCurrent returned error code %d.", GetLastError());
        return FALSE;
    }
    return TRUE;
}

void ReleaseRenderContext(HGLRC& hRC) {
    // Looks at whatever context is current on this thread, not at hRC in particular.
    if (wglGetCurrentContext() != nullptr)
        wglMakeCurrent(nullptr, nullptr);
    if (hRC != nullptr) {
        wglDeleteContext(hRC);
        // Cleared so that a second call deletes nothing.
        hRC = nullptr;
    }
}

// Callers pass GetLastError() as an argument, so the code is read before the message box can
// change it.
void ReportError(LPCSTR format, DWORD code) {
    AfxFormattedMessageBox(format, static_cast<int>(code), MB_OK, 0);
}

} // namespace glview
