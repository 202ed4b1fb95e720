// SPDX-License-Identifier: MIT
// Pixel formats on Xvfb + Mesa: the list, the descriptions against GLX's own
// attributes, the choice for the programs' requests, and argument errors.
#include "gl_window.h"

#include "gl/configs.h"
#include "x11/glx.h"

#include <bit>
#include <cstdio>
#include <set>
#include <vector>

using namespace gltest;

namespace {

// Checks the pixel formats offered for a window against what GLX itself reports for the same
// framebuffer configs. Each test opens its own GlWindow and stops early if that fails. The format
// count comes from describing with no descriptor, and formats are numbered from 1 to that count.
// The tests then go from listing, to describing each index, to choosing an index for a request and
// describing the answer. The error tests clear the last error before each call and compare the
// code it leaves.
int attrib(GLXFBConfig c, int name) {
    // The return code of the query is dropped, so a lookup that stores nothing reads as 0.
    int v = 0;
    glXGetFBConfigAttrib(plat::x11::display(), c, name, &v);
    return v;
}

int format_count(HDC dc) {
    // With a null descriptor and size 0 the call fills nothing in and its result is the highest
    // format index, which is also the number of formats.
    return DescribePixelFormat(dc, 1, 0, nullptr);
}

PIXELFORMATDESCRIPTOR describe(HDC dc, int index) {
    PIXELFORMATDESCRIPTOR d{};
    // Success returns the format count, not just a nonzero value. This has to be EXPECT, because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns
    // one.
    EXPECT_EQ(DescribePixelFormat(dc, index, sizeof d, &d), format_count(dc)) << index;
    return d;
}

} // namespace

TEST(PixelFormats, AreTheWindowRgbaConfigsWithAVisual) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    int n = 0;
    GLXFBConfig* all = glXGetFBConfigs(plat::x11::display(), plat::x11::screen(), &n);
    ASSERT_NE(all, nullptr);
    int expected = 0;
    for (int i = 0; i < n; ++i) {
        // Each config is tested here on its own, without the layer's list, so the count is an
        // independent one: drawable to a window, RGBA, with an X visual, in the main level,
        // neither stereo nor transparent.
        bool format = (attrib(all[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
                      (attrib(all[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT) &&
                      attrib(all[i], GLX_VISUAL_ID) != 0 && attrib(all[i], GLX_LEVEL) == 0 &&
                      !attrib(all[i], GLX_STEREO) &&
                      attrib(all[i], GLX_TRANSPARENT_TYPE) == GLX_NONE;
        expected += format ? 1 : 0;
    }
    // This frees the array only. The config handles belong to the display.
    XFree(all);
    // Without this check, two empty lists would agree and the test would pass with nothing
    // compared.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(format_count(w.dc), expected);
}

TEST(PixelFormats, DescriptionsAgreeWithGlx) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    const int count = format_count(w.dc);
    ASSERT_GT(count, 0);
    // Two formats that map to one config would make the second insert report false, which shows up
    // as a duplicate.
    std::set<GLXFBConfig> seen;
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        GLXFBConfig c = plat::x11::glx_config(i);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(seen.insert(c).second) << "two indices share a config";
        PIXELFORMATDESCRIPTOR d = describe(w.dc, i);
        // The visual is allocated for the caller and is needed for its colour masks. The checks
        // after the null test are all EXPECT, so a mismatch still reaches the XFree at the end of
        // the loop body.
        XVisualInfo* v = glXGetVisualFromFBConfig(plat::x11::display(), c);
        ASSERT_NE(v, nullptr);
        // The structure takes 8 bytes for size, version and flags, 20 single-byte fields and three
        // DWORDs: 8 + 20 + 12 = 40.
        EXPECT_EQ(d.nSize, 40);
        EXPECT_EQ(d.nVersion, 1);
        EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(d.iLayerType, PFD_MAIN_PLANE);
        const bool db = attrib(c, GLX_DOUBLEBUFFER) != 0;
        EXPECT_EQ((d.dwFlags & PFD_DOUBLEBUFFER) != 0, db);
        // GDI support is reported exactly for the single-buffered formats, so it must be the
        // inverse of the double-buffer flag.
        EXPECT_EQ((d.dwFlags & PFD_SUPPORT_GDI) != 0, !db);
        EXPECT_EQ(d.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL),
                  DWORD{PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL});
        // Mesa's llvmpipe draws in software: fast configs are generic and
        // accelerated, slow ones generic only.
        const bool slow = attrib(c, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
        // Both generic flags are masked out together, so a slow config that also claimed
        // acceleration would fail.
        EXPECT_EQ(d.dwFlags & (PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED),
                  slow ? DWORD{PFD_GENERIC_FORMAT}
                       : DWORD{PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED});
        EXPECT_EQ(d.cRedBits, attrib(c, GLX_RED_SIZE));
        EXPECT_EQ(d.cGreenBits, attrib(c, GLX_GREEN_SIZE));
        EXPECT_EQ(d.cBlueBits, attrib(c, GLX_BLUE_SIZE));
        EXPECT_EQ(d.cAlphaBits, attrib(c, GLX_ALPHA_SIZE));
        // Alpha is left out of the colour total: an 8/8/8 config with 8 alpha bits has 24 colour
        // bits, not 32.
        EXPECT_EQ(d.cColorBits, d.cRedBits + d.cGreenBits + d.cBlueBits);
        // The shift is the number of zero bits below the channel's mask: 0xFF0000 gives 16, 0xFF00
        // gives 8 and 0xFF gives 0.
        EXPECT_EQ(d.cRedShift, std::countr_zero(v->red_mask));
        EXPECT_EQ(d.cGreenShift, std::countr_zero(v->green_mask));
        EXPECT_EQ(d.cBlueShift, std::countr_zero(v->blue_mask));
        // XVisualInfo has no alpha mask to derive a shift from, so a fixed 24 is expected, and
        // only where the format has alpha bits.
        if (d.cAlphaBits) {
            EXPECT_EQ(d.cAlphaShift, 24);
        }
        EXPECT_EQ(d.cAccumRedBits, attrib(c, GLX_ACCUM_RED_SIZE));
        EXPECT_EQ(d.cAccumGreenBits, attrib(c, GLX_ACCUM_GREEN_SIZE));
        EXPECT_EQ(d.cAccumBlueBits, attrib(c, GLX_ACCUM_BLUE_SIZE));
        EXPECT_EQ(d.cAccumAlphaBits, attrib(c, GLX_ACCUM_ALPHA_SIZE));
        // Unlike the colour total, this sum includes alpha: four channels of 16 bits make 64.
        EXPECT_EQ(d.cAccumBits,
                  d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
        EXPECT_EQ(d.cDepthBits, attrib(c, GLX_DEPTH_SIZE));
        EXPECT_EQ(d.cStencilBits, attrib(c, GLX_STENCIL_SIZE));
        EXPECT_EQ(d.cAuxBuffers, attrib(c, GLX_AUX_BUFFERS));
        XFree(v);
    }
}

TEST(PixelFormats, DescribeRejectsBadArguments) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    const int count = format_count(w.dc);
    PIXELFORMATDESCRIPTOR d{};
    // Each row has a single fault and is otherwise a valid call, so the error code can be tied to
    // that fault. The indices 0 and count + 1 lie just outside the valid range, and the size is
    // one byte short.
    struct {
        const char* what;
        HDC dc;
        int index;
        UINT size;
        DWORD error;
    } cases[] = {
        {"index 0", w.dc, 0, sizeof d, ERROR_INVALID_PIXEL_FORMAT},
        {"negative index", w.dc, -1, sizeof d, ERROR_INVALID_PIXEL_FORMAT},
        {"past the end", w.dc, count + 1, sizeof d, ERROR_INVALID_PIXEL_FORMAT},
        {"size too small", w.dc, 1, sizeof d - 1, ERROR_INSUFFICIENT_BUFFER},
        {"null DC", nullptr, 1, sizeof d, ERROR_INVALID_HANDLE},
        {"forged DC", forged<HDC>(), 1, sizeof d, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        // Clearing the code first keeps one left by the previous row from satisfying the check.
        SetLastError(0);
        EXPECT_EQ(DescribePixelFormat(c.dc, c.index, c.size, &d), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // Without a descriptor only the count comes back, whatever the index.
    EXPECT_EQ(DescribePixelFormat(w.dc, 0, 0, nullptr), count);
}

TEST(PixelFormats, ProgramRequestsGetTheirKindOfFormat) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    struct {
        const char* program;
        DWORD flags;
        bool doubleBuffer;
    } requests[] = {{"cube", kCubeFlags, true}, {"triangle", kTriangleFlags, false}};
    for (const auto& r : requests) {
        SCOPED_TRACE(r.program);
        PIXELFORMATDESCRIPTOR request = program_request(r.flags);
        // Indices start at 1, so 0 means failure. The ASSERT that follows stops the test before a
        // failed choice is described.
        int index = ChoosePixelFormat(w.dc, &request);
        ASSERT_GT(index, 0);
        PIXELFORMATDESCRIPTOR d = describe(w.dc, index);
        EXPECT_EQ((d.dwFlags & PFD_DOUBLEBUFFER) != 0, r.doubleBuffer);
        EXPECT_EQ((d.dwFlags & PFD_SUPPORT_GDI) != 0, !r.doubleBuffer);
        // Only the presence of the buffers is required. The request asks for 32 depth bits, but a
        // format with 24 passes too.
        EXPECT_GT(d.cDepthBits, 0);
        EXPECT_GT(d.cStencilBits, 0);
        // The request also asks for accumulation bits. They must not pull the choice to a config
        // with a caveat, nor may a multisampled one be chosen.
        EXPECT_EQ(attrib(plat::x11::glx_config(index), GLX_CONFIG_CAVEAT), GLX_NONE);
        EXPECT_EQ(attrib(plat::x11::glx_config(index), GLX_SAMPLES), 0);
        // This line checks nothing. It leaves the chosen format in the test log, where it can be
        // compared between machines.
        std::printf("[ format   ] %s request 0x%04x: index %d, colour %d (%d/%d/%d, alpha %d), "
                    "depth %d, stencil %d, accum %d, flags 0x%04x\n",
                    r.program, static_cast<unsigned>(r.flags), index, d.cColorBits, d.cRedBits,
                    d.cGreenBits, d.cBlueBits, d.cAlphaBits, d.cDepthBits, d.cStencilBits,
                    d.cAccumBits, static_cast<unsigned>(d.dwFlags));
    }
}

// ChoosePixelFormat lets GLX narrow the candidates before ranking; the answer
// must be the one ranking every format would give.
TEST(PixelFormats, ChoiceEqualsRankingEveryFormat) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    const int count = format_count(w.dc);
    // The records are copied in index order, so format i is at all[i - 1]. They are collected
    // before the formats are forgotten below and serve as the reference afterwards.
    std::vector<plat::gl::FormatRecord> all;
    for (int i = 1; i <= count; ++i)
        all.push_back(*plat::gl::format_record(i));

    // The pixel type stays zero, which is PFD_TYPE_RGBA. No single channel is named, only 24
    // colour bits in total, unlike in the programs' requests.
    auto req = [](DWORD flags, int depth, int stencil, int alpha, int accum, int aux) {
        PIXELFORMATDESCRIPTOR r{};
        r.nSize = sizeof r;
        r.nVersion = 1;
        r.dwFlags = flags | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
        r.cColorBits = 24;
        r.cDepthBits = static_cast<BYTE>(depth);
        r.cStencilBits = static_cast<BYTE>(stencil);
        r.cAlphaBits = static_cast<BYTE>(alpha);
        r.cAccumBits = static_cast<BYTE>(accum);
        r.cAuxBuffers = static_cast<BYTE>(aux);
        return r;
    };
    // The list covers both kinds of buffering, the don't-care flags, and depth, stencil, alpha and
    // accumulation asked for or left out. The last row asks for a buffer no config has and must
    // still get a format, so a missing buffer counts against a format without excluding it.
    const PIXELFORMATDESCRIPTOR requests[] = {
        program_request(kCubeFlags),
        program_request(kTriangleFlags),
        req(PFD_DOUBLEBUFFER, 16, 0, 0, 0, 0),
        req(PFD_DOUBLEBUFFER, 24, 0, 8, 0, 0),
        req(0, 0, 0, 0, 0, 0),
        req(PFD_DOUBLEBUFFER_DONTCARE, 32, 0, 0, 64, 0),
        req(PFD_DOUBLEBUFFER | PFD_DEPTH_DONTCARE, 24, 8, 0, 0, 0),
        req(PFD_DOUBLEBUFFER, 24, 8, 0, 0, 1), // no config has aux buffers
    };
    // First from nothing read, as a program's start-up chooses, then from
    // every record read.
    plat::gl::forget_formats();
    // All choices are made in a loop of their own, before the comparisons below ask for whole
    // records. The formats are forgotten once, so only the first request is sure to start with
    // nothing read.
    std::vector<int> chosen;
    for (const auto& r : requests)
        chosen.push_back(ChoosePixelFormat(w.dc, &r));
    for (size_t i = 0; i < std::size(requests); ++i) {
        const PIXELFORMATDESCRIPTOR& r = requests[i];
        // The BYTE fields are cast to int because a stream would print them as characters.
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << r.dwFlags << std::dec
                                        << " depth " << int(r.cDepthBits) << " stencil "
                                        << int(r.cStencilBits) << " aux " << int(r.cAuxBuffers));
        // This overload ranks the complete records directly, with no narrowing by GLX, and so
        // gives the reference answer.
        int expected = plat::gl::choose_format(r, all);
        EXPECT_GT(expected, 0);
        EXPECT_EQ(chosen[i], expected) << "from records read only as far as the rules need";
        // What the choice took from GLX's matches instead of reading holds too.
        ASSERT_GT(chosen[i], 0);
        // The ASSERT above matters here: a choice of 0 would wrap round when 1 is subtracted and
        // index far outside the vector.
        EXPECT_TRUE(*plat::gl::format_record(chosen[i]) == all[static_cast<size_t>(chosen[i] - 1)]);
        EXPECT_EQ(ChoosePixelFormat(w.dc, &r), expected);
    }
}

TEST(PixelFormats, ChooseFailsWithACode) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    // Apart from the pixel type this is the cube request, which does find a format in the tests
    // above, so the type alone causes the failure.
    PIXELFORMATDESCRIPTOR colourIndex = program_request(kCubeFlags);
    colourIndex.iPixelType = PFD_TYPE_COLORINDEX;
    PIXELFORMATDESCRIPTOR cube = program_request(kCubeFlags);
    // Again one fault to a row: the null request comes with a good DC, and the bad DCs come with a
    // good request.
    struct {
        const char* what;
        HDC dc;
        const PIXELFORMATDESCRIPTOR* request;
        DWORD error;
    } cases[] = {
        {"no match", w.dc, &colourIndex, ERROR_INVALID_PIXEL_FORMAT},
        {"no descriptor", w.dc, nullptr, ERROR_INVALID_PARAMETER},
        {"forged DC", forged<HDC>(), &cube, ERROR_INVALID_HANDLE},
        {"null DC", nullptr, &cube, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(ChoosePixelFormat(c.dc, c.request), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}
