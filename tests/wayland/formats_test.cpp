// SPDX-License-Identifier: MIT
// The Wayland backend's pixel formats, read from Mesa's EGL under headless
// sway, against the X11 backend's GLX formats on Xvfb: the records agree
// with EGL's own attributes, the programs' requests choose the same
// descriptor on both, and bad indices and impossible requests fail alike.
#include "gl_window.h" // first: gtest before Xlib's macros

#include "egl_formats.h"
#include "gl/configs.h"
#include "sway_egl.h"

#include <EGL/eglext.h>
#include <wayland-client.h>

#include <cstdio>

using namespace gltest;
using plat::wl::EglFormats;

namespace {

// The result of the query is ignored and v starts at 0, so an attribute EGL refuses reads as 0. A
// display that does not know EGL_COLOR_COMPONENT_TYPE_EXT thus gives 0, which differs from the
// float type, and its configs still count as fixed-point.
EGLint attrib(EGLDisplay d, EGLConfig c, EGLint name) {
    EGLint v = 0;
    eglGetConfigAttrib(d, c, name, &v);
    return v;
}

using wltest::egl;

// gtest builds a new fixture for each test, so each reads the formats afresh and has its own GLX
// window. The assertion in SetUp keeps a test's body from running without a display.
class EglFormatsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(egl().ok) << "no EGL display on sway's socket"; }
    EglFormats formats{egl().display};
    GlWindow glx; // the X11 side, for its GLX formats
};

} // namespace

TEST_F(EglFormatsTest, RecordsAreTheWindowConfigsTwiceInIdOrder) {
    EGLDisplay d = egl().display;
    EGLint n = 0;
    // With a null array EGL only reports how many configs there are; the second call fills a
    // vector of that size.
    ASSERT_TRUE(eglGetConfigs(d, nullptr, 0, &n));
    std::vector<EGLConfig> all(static_cast<size_t>(n));
    ASSERT_TRUE(eglGetConfigs(d, all.data(), n, &n));
    int window = 0;
    for (EGLConfig c : all)
        window += (attrib(d, c, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) &&
                  (attrib(d, c, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
                  attrib(d, c, EGL_COLOR_COMPONENT_TYPE_EXT) != EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT;
    ASSERT_GT(window, 0);
    // Each counted config gives one double-buffered and one single-buffered record: 5 such configs
    // would make 10 records.
    EXPECT_EQ(formats.count(), 2 * window);

    EGLint lastId = 0;
    // Indices start at 1, as pixel format indices do, and the count itself is the last valid one.
    for (int i = 1; i <= formats.count(); ++i) {
        SCOPED_TRACE(i);
        const plat::gl::FormatRecord& r = *formats.record(i);
        EGLConfig c = formats.config(i);
        EXPECT_EQ(r.index, i);
        // Odd indices are double-buffered, even ones single-buffered: 1 and 2 share the first
        // config, 3 and 4 the second.
        EXPECT_EQ(r.doubleBuffer, i % 2 == 1);
        if (i % 2 == 0) {
            EXPECT_EQ(c, formats.config(i - 1)) << "a config's two formats";
        } else {
            // Strictly greater, so this checks the order and also that no config comes up in two
            // pairs. EGL numbers its configs from 1, so the first one passes against 0.
            EXPECT_GT(attrib(d, c, EGL_CONFIG_ID), lastId);
            lastId = attrib(d, c, EGL_CONFIG_ID);
        }
        EXPECT_EQ(r.redBits, attrib(d, c, EGL_RED_SIZE));
        EXPECT_EQ(r.greenBits, attrib(d, c, EGL_GREEN_SIZE));
        EXPECT_EQ(r.blueBits, attrib(d, c, EGL_BLUE_SIZE));
        EXPECT_EQ(r.alphaBits, attrib(d, c, EGL_ALPHA_SIZE));
        // The channels lie side by side, each above the last.
        EXPECT_EQ(r.redBits + r.greenBits + r.blueBits + r.alphaBits,
                  attrib(d, c, EGL_BUFFER_SIZE));
        EXPECT_EQ(r.depthBits, attrib(d, c, EGL_DEPTH_SIZE));
        EXPECT_EQ(r.stencilBits, attrib(d, c, EGL_STENCIL_SIZE));
        // Only whether there is a caveat is compared, not which one.
        EXPECT_EQ(r.caveat == plat::gl::Caveat::NoCaveat,
                  attrib(d, c, EGL_CONFIG_CAVEAT) == EGL_NONE);
    }
    // llvmpipe draws in software on both backends.
    EXPECT_TRUE(formats.software());
    EXPECT_EQ(formats.software(), plat::gl::software_renderer());
}

TEST_F(EglFormatsTest, ProgramRequestsGetTheGlxDescriptor) {
    ASSERT_TRUE(glx.ok());
    for (DWORD flags : {kCubeFlags, kTriangleFlags}) {
        SCOPED_TRACE(flags == kCubeFlags ? "cube" : "triangle");
        PIXELFORMATDESCRIPTOR request = program_request(flags);
        // Each backend numbers its own list, so the two indices may differ; only the descriptors
        // behind them are compared.
        int glxIndex = ChoosePixelFormat(glx.dc, &request);
        int eglIndex = formats.choose(request);
        ASSERT_GT(glxIndex, 0);
        ASSERT_GT(eglIndex, 0);
        PIXELFORMATDESCRIPTOR x{};
        // Success returns the highest format index, hence a check for more than 0 and not for a
        // fixed value.
        ASSERT_GT(DescribePixelFormat(glx.dc, glxIndex, sizeof x, &x), 0);
        std::optional<PIXELFORMATDESCRIPTOR> w = formats.describe(eglIndex);
        ASSERT_TRUE(w);
        std::printf("[ format   ] request 0x%04x: GLX index %d, EGL index %d (config %d), "
                    "flags 0x%04x, colour %d, depth %d, stencil %d\n",
                    static_cast<unsigned>(flags), glxIndex, eglIndex,
                    attrib(egl().display, formats.config(eglIndex), EGL_CONFIG_ID),
                    static_cast<unsigned>(w->dwFlags), w->cColorBits, w->cDepthBits,
                    w->cStencilBits);
        EXPECT_EQ(w->dwFlags, x.dwFlags);
        EXPECT_EQ(w->iPixelType, x.iPixelType);
        EXPECT_EQ(w->cColorBits, x.cColorBits);
        EXPECT_EQ(w->cRedBits, x.cRedBits);
        EXPECT_EQ(w->cRedShift, x.cRedShift);
        EXPECT_EQ(w->cGreenBits, x.cGreenBits);
        EXPECT_EQ(w->cGreenShift, x.cGreenShift);
        EXPECT_EQ(w->cBlueBits, x.cBlueBits);
        EXPECT_EQ(w->cBlueShift, x.cBlueShift);
        EXPECT_EQ(w->cAlphaBits, x.cAlphaBits);
        EXPECT_EQ(w->cAlphaShift, x.cAlphaShift);
        EXPECT_EQ(w->cAccumBits, x.cAccumBits);
        EXPECT_EQ(w->cDepthBits, x.cDepthBits);
        EXPECT_EQ(w->cStencilBits, x.cStencilBits);
        EXPECT_EQ(w->cAuxBuffers, x.cAuxBuffers);
        EXPECT_EQ(w->iLayerType, x.iLayerType);
    }
}

TEST_F(EglFormatsTest, FailuresAreTheGlxFailures) {
    ASSERT_TRUE(glx.ok());
    // With no descriptor to fill, the call just returns the highest index, which is the GLX count.
    const int glxCount = DescribePixelFormat(glx.dc, 1, 0, nullptr);
    // Each row holds an index per side because the lists may differ in length: with 10 EGL
    // formats, the one past the end is 11.
    struct {
        const char* what;
        int glxIndex, eglIndex;
    } indices[] = {
        {"index 0", 0, 0},
        {"negative index", -1, -1},
        {"past the end", glxCount + 1, formats.count() + 1},
    };
    for (const auto& c : indices) {
        SCOPED_TRACE(c.what);
        PIXELFORMATDESCRIPTOR x{};
        // Cleared on each pass, or the error left by the row before could satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(DescribePixelFormat(glx.dc, c.glxIndex, sizeof x, &x), 0);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
        // The EGL side reports a bad index through its return values alone: an empty optional
        // here, null pointers below.
        EXPECT_FALSE(formats.describe(c.eglIndex));
        EXPECT_EQ(formats.record(c.eglIndex), nullptr);
        EXPECT_EQ(formats.config(c.eglIndex), nullptr);
    }

    // Both requests start from one that succeeds in the test above and change a single field, so
    // that field is what makes them fail.
    PIXELFORMATDESCRIPTOR colourIndex = program_request(kCubeFlags);
    colourIndex.iPixelType = PFD_TYPE_COLORINDEX;
    PIXELFORMATDESCRIPTOR bitmap = program_request(kTriangleFlags);
    // The flags are replaced whole, so the request no longer asks for a window at all.
    bitmap.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
    for (const PIXELFORMATDESCRIPTOR* r : {&colourIndex, &bitmap}) {
        SCOPED_TRACE(r == &bitmap ? "to a bitmap" : "colour index");
        SetLastError(0);
        EXPECT_EQ(ChoosePixelFormat(glx.dc, r), 0);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
        // No format has index 0, so it can stand for failure.
        EXPECT_EQ(formats.choose(*r), 0);
    }
}
