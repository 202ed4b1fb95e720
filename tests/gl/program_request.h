// SPDX-License-Identifier: MIT
// The pixel format request both programs make, without any X header, so the
// display-free ranking tests can use it too.
#pragma once

#include "platform/constants.h"
#include "platform/types.h"

namespace gltest {

// dwFlags 0x1025 (cube: double-buffered) or 0x1034 (triangle: single-buffered, GDI).
inline PIXELFORMATDESCRIPTOR program_request(DWORD flags) {
    PIXELFORMATDESCRIPTOR r{};
    r.nSize = sizeof r;
    r.nVersion = 1;
    r.dwFlags = flags;
    r.iPixelType = PFD_TYPE_RGBA;
    r.cColorBits = 32;
    r.cRedBits = r.cGreenBits = r.cBlueBits = 8;
    r.cRedShift = 16;
    r.cGreenShift = 8;
    r.cAccumBits = 64;
    r.cAccumRedBits = r.cAccumGreenBits = r.cAccumBlueBits = 16;
    r.cDepthBits = 32;
    r.cStencilBits = 8;
    r.iLayerType = PFD_MAIN_PLANE;
    return r;
}
constexpr DWORD kCubeFlags = 0x1025;
constexpr DWORD kTriangleFlags = 0x1034;

} // namespace gltest
