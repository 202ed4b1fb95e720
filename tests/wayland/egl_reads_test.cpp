// SPDX-License-Identifier: MIT
// The Wayland backend's pixel formats read lazily: listing the formats and
// choosing the programs' ones read a config's attributes only as far as the
// ranking needs them (each eglGetConfigAttrib costs about a microsecond
// before the first frame), and the choice is the one the ranking makes of
// every format read whole, for requests that take each of its paths.
#include <gtest/gtest.h>

#include "egl_formats.h"
#include "program_request.h"
#include "sway_egl.h"

#include <EGL/eglext.h>
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int gReads = 0;

} // namespace

// Interposed on libEGL's for this executable: the backend's reads are counted.
extern "C" EGLBoolean eglGetConfigAttrib(EGLDisplay d, EGLConfig c, EGLint name, EGLint* value) {
    using Fn = EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "eglGetConfigAttrib"));
    ++gReads;
    return next(d, c, name, value);
}

using plat::wl::EglFormats;
using wltest::egl;

// Reading every config whole took 13 reads a config (775 on llvmpipe); the
// id of each config and the few the ranking comes to are all it needs.
TEST(WaylandEglReads, TheProgramsChoicesReadAFewAttributesAConfig) {
    ASSERT_TRUE(egl().ok) << "no EGL display on sway's socket";
    gReads = 0;
    EglFormats formats(egl().display);
    const int configs = formats.count() / 2;
    ASSERT_GT(configs, 0);
    EXPECT_EQ(gReads, configs) << "listing reads each config's id alone";
    for (DWORD flags : {gltest::kCubeFlags, gltest::kTriangleFlags}) {
        SCOPED_TRACE(flags);
        ASSERT_GT(formats.choose(gltest::program_request(flags)), 0);
    }
    std::printf("[ reads    ] %d configs, %d reads\n", configs, gReads);
    EXPECT_LT(gReads, 3 * configs);
}

TEST(WaylandEglReads, TheChoiceIsTheOneOfEveryFormatReadWhole) {
    ASSERT_TRUE(egl().ok) << "no EGL display on sway's socket";
    EglFormats whole(egl().display);
    std::vector<plat::gl::FormatRecord> records;
    for (int i = 1; i <= whole.count(); ++i)
        records.push_back(*whole.record(i));

    struct Row {
        const char* what;
        DWORD flags;
        BYTE alpha, depth, stencil, aux;
    } rows[] = {
        {"cube", gltest::kCubeFlags, 0, 32, 8, 0},
        {"triangle", gltest::kTriangleFlags, 0, 32, 8, 0},
        {"alpha", gltest::kCubeFlags, 8, 24, 0, 0},
        {"no depth", gltest::kCubeFlags, 0, 0, 0, 0},
        {"depth don't care", gltest::kCubeFlags | PFD_DEPTH_DONTCARE, 0, 32, 8, 0},
        {"either buffering", gltest::kCubeFlags | PFD_DOUBLEBUFFER_DONTCARE, 0, 16, 0, 0},
        {"aux buffers: every format misses one", gltest::kCubeFlags, 0, 24, 8, 2},
        {"stencil alone", gltest::kTriangleFlags, 0, 0, 8, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PIXELFORMATDESCRIPTOR request = gltest::program_request(row.flags);
        request.cAlphaBits = row.alpha;
        request.cDepthBits = row.depth;
        request.cStencilBits = row.stencil;
        request.cAuxBuffers = row.aux;
        EglFormats lazy(egl().display); // nothing read before the choice
        const int chosen = lazy.choose(request);
        EXPECT_GT(chosen, 0);
        EXPECT_EQ(chosen, plat::gl::choose_format(request, records));
    }
}
