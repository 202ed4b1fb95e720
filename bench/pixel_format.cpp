// SPDX-License-Identifier: MIT
// Prints the GLX framebuffer config the layer's ChoosePixelFormat picks for
// each program's request, so the bare program can use exactly that config:
//   cube <fbconfig id> <visual id> <description>
//   triangle <fbconfig id> <visual id> <description>
#include "internal.h"
#include "platform/platform.h"
#include "program_request.h"
#include "x11/glx.h"

#include <cstdio>

namespace {

int glx_attrib(GLXFBConfig c, int name) {
    int v = 0;
    glXGetFBConfigAttrib(plat::x11::display(), c, name, &v);
    return v;
}

bool print_choice(HDC dc, const char* name, DWORD flags) {
    PIXELFORMATDESCRIPTOR request = gltest::program_request(flags);
    int index = ChoosePixelFormat(dc, &request);
    PIXELFORMATDESCRIPTOR d{};
    GLXFBConfig c = plat::x11::glx_config(index);
    if (index == 0 || !c || DescribePixelFormat(dc, index, sizeof d, &d) == 0) {
        std::fprintf(stderr, "pixel_format: no format for the %s request\n", name);
        return false;
    }
    std::printf("%s 0x%x 0x%x index=%d double=%d colour=%d alpha=%d depth=%d stencil=%d "
                "accum=%d samples=%d\n",
                name, glx_attrib(c, GLX_FBCONFIG_ID), glx_attrib(c, GLX_VISUAL_ID), index,
                (d.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0, d.cColorBits, d.cAlphaBits, d.cDepthBits,
                d.cStencilBits, d.cAccumBits, glx_attrib(c, GLX_SAMPLES));
    return true;
}

} // namespace

int main() {
    if (!PlatformOpenDisplay("pixel_format"))
        return 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PixelFormatProbe";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "PixelFormatProbe", "", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr,
                            nullptr, nullptr);
    HDC dc = w ? GetDC(w) : nullptr;
    bool ok = dc && print_choice(dc, "cube", gltest::kCubeFlags) &&
              print_choice(dc, "triangle", gltest::kTriangleFlags);
    if (w)
        DestroyWindow(w);
    PlatformCloseDisplay();
    return ok ? 0 : 1;
}
