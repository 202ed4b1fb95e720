// SPDX-License-Identifier: MIT
// The ranking rules of ChoosePixelFormat, on plain records: no display needed.
#include "gl/ranking.h"

#include "platform/constants.h"
#include "program_request.h"

#include <gtest/gtest.h>

#include <vector>

using plat::gl::Caveat;
using plat::gl::FormatRecord;

namespace {

// A double-buffered 8/8/8 format with no depth, stencil or accumulation buffer.
FormatRecord rec(int index) {
    // Fields not set here keep the record's own defaults. The cases below count on those meaning
    // no caveat, no multisampling and none of the optional buffers.
    FormatRecord f;
    f.index = index;
    f.doubleBuffer = true;
    f.redBits = f.greenBits = f.blueBits = 8;
    // Blue's shift is left at its default, which the description test expects to be 0.
    f.redShift = 16;
    f.greenShift = 8;
    return f;
}

// The record is taken by value, so the caller's copy stays as it was and calls can be nested. The
// inner change is applied first: with(with(rec(1), depth24), slow) sets the depth, then the
// caveat. A lambda without captures also converts to the function pointer.
FormatRecord with(FormatRecord f, void (*change)(FormatRecord&)) {
    change(f);
    return f;
}

// Drawing to a window and OpenGL support are added to whatever flags are given. The channel bits
// stay zero, so only the total of 24 describes the colour, while program_request names 8 bits for
// each of red, green and blue.
PIXELFORMATDESCRIPTOR request(DWORD flags, int depth = 0, int stencil = 0) {
    PIXELFORMATDESCRIPTOR r{};
    r.nSize = sizeof r;
    r.nVersion = 1;
    r.dwFlags = flags | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    r.iPixelType = PFD_TYPE_RGBA;
    r.cColorBits = 24;
    r.cDepthBits = static_cast<BYTE>(depth);
    r.cStencilBits = static_cast<BYTE>(stencil);
    return r;
}

// This and the functions after it are the changes passed to with(). Each sets only the fields its
// name refers to, so candidates in a case differ in just what the rule is about.
void depth24(FormatRecord& f) {
    f.depthBits = 24;
}
void depth16(FormatRecord& f) {
    f.depthBits = 16;
}
void depth32(FormatRecord& f) {
    f.depthBits = 32;
}
void d24s8(FormatRecord& f) {
    f.depthBits = 24, f.stencilBits = 8;
}
void slow(FormatRecord& f) {
    f.caveat = Caveat::Slow;
}
// A caveat value of its own, but the ranking is expected to treat it like the slow one.
void nonConformant(FormatRecord& f) {
    f.caveat = Caveat::NonConformant;
}
void single(FormatRecord& f) {
    f.doubleBuffer = false;
}
void alpha8(FormatRecord& f) {
    f.alphaBits = 8, f.alphaShift = 24;
}
// 5 + 6 + 5 gives 16 colour bits. The shifts stay as rec() set them, so this suits tests of bit
// counts, not of channel positions.
void rgb565(FormatRecord& f) {
    f.redBits = 5, f.greenBits = 6, f.blueBits = 5;
}
void samples4(FormatRecord& f) {
    f.samples = 4;
}
void aux1(FormatRecord& f) {
    f.auxBuffers = 1;
}
void stereo(FormatRecord& f) {
    f.stereo = true;
}
// This candidate has the accumulation bits the programs ask for but carries the slow caveat. It
// tempts the ranking to give up speed for accumulation.
void slowD24s8Accum(FormatRecord& f) {
    d24s8(f);
    f.accumRedBits = f.accumGreenBits = f.accumBlueBits = f.accumAlphaBits = 16;
    f.caveat = Caveat::Slow;
}

// The expected value is the index stored in the winning record, not its position in the list, and
// 0 means that no candidate qualifies. In the tie case the list holds indices 5, 3, 4 and the
// answer is 3.
struct Case {
    const char* rule;
    PIXELFORMATDESCRIPTOR request;
    std::vector<FormatRecord> candidates;
    int expected;
};

// The counterpart of with() for requests, used for the fields that request() has no parameter for.
PIXELFORMATDESCRIPTOR with_request(PIXELFORMATDESCRIPTOR r,
                                   void (*change)(PIXELFORMATDESCRIPTOR&)) {
    change(r);
    return r;
}

// The choice made from records read only as far as the rules ask: fields not
// yet asked for hold values that would win every rule, so a rule that looks
// at a field it did not ask for picks the wrong format.
int choose_reading_lazily(const PIXELFORMATDESCRIPTOR& request,
                          const std::vector<FormatRecord>& full) {
    // The rules see only the records in seen, while full holds the true values. For each
    // candidate, asked collects the field groups already copied across.
    std::vector<FormatRecord> seen(full.size());
    std::vector<unsigned> asked(full.size(), 0u);
    for (size_t i = 0; i < full.size(); ++i) {
        FormatRecord& f = seen[i];
        f.index = full[i].index;
        // The value is true only when double buffering is asked for without GDI support. With the
        // don't-care flag it is false, which either way satisfies such a request.
        f.doubleBuffer =
            (request.dwFlags & (PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI)) == PFD_DOUBLEBUFFER;
        f.stereo = (request.dwFlags & PFD_STEREO) != 0;
        f.redBits = request.cRedBits, f.greenBits = request.cGreenBits;
        f.blueBits = request.cBlueBits, f.alphaBits = request.cAlphaBits;
        // If 24 depth bits are requested, every candidate first appears to have exactly 24, even
        // one that really has 16. A depth rule that skips the read would then see no difference
        // between them. The caveat and sample fields simply keep their defaults, so an unread slow
        // config looks like a fast one.
        f.depthBits = request.cDepthBits, f.stencilBits = request.cStencilBits;
        f.accumRedBits = request.cAccumRedBits, f.accumGreenBits = request.cAccumGreenBits;
        f.accumBlueBits = request.cAccumBlueBits, f.accumAlphaBits = request.cAccumAlphaBits;
        f.auxBuffers = request.cAuxBuffers;
    }
    // Here c is a position in the list, not a format index. The returned reference stays valid
    // because seen is never resized after its construction.
    auto read = [&](int c, unsigned fields) -> const FormatRecord& {
        auto i = static_cast<size_t>(c);
        const FormatRecord& f = full[i];
        FormatRecord& s = seen[i];
        // Groups copied earlier are dropped from the mask. If depth was read before and depth and
        // stencil are now asked for, only stencil is copied.
        fields &= ~asked[i];
        asked[i] |= fields;
        if (fields & plat::gl::kBufferingFields)
            s.doubleBuffer = f.doubleBuffer, s.stereo = f.stereo;
        if (fields & plat::gl::kCaveatField)
            s.caveat = f.caveat;
        if (fields & plat::gl::kSamplesField)
            s.samples = f.samples;
        // Alpha belongs to the colour group, so asking for colour reveals it as well. Shifts are
        // never copied, so the ranking cannot depend on them.
        if (fields & plat::gl::kColourFields) {
            s.redBits = f.redBits, s.greenBits = f.greenBits, s.blueBits = f.blueBits;
            s.alphaBits = f.alphaBits;
        }
        if (fields & plat::gl::kDepthField)
            s.depthBits = f.depthBits;
        if (fields & plat::gl::kStencilField)
            s.stencilBits = f.stencilBits;
        if (fields & plat::gl::kAccumFields) {
            s.accumRedBits = f.accumRedBits, s.accumGreenBits = f.accumGreenBits;
            s.accumBlueBits = f.accumBlueBits, s.accumAlphaBits = f.accumAlphaBits;
        }
        if (fields & plat::gl::kAuxField)
            s.auxBuffers = f.auxBuffers;
        // The whole record is returned, but groups that were not asked for still hold their
        // misleading values.
        return s;
    };
    // Candidates are passed as positions 0 to n - 1, which is what the callback takes. The format
    // index to be returned travels in each record and was copied into seen at the start.
    std::vector<int> candidates(full.size());
    for (size_t i = 0; i < full.size(); ++i)
        candidates[i] = static_cast<int>(i);
    return plat::gl::choose_format(request, candidates, read, false);
}

} // namespace

// Most rows set two rules against each other, so that the weaker one alone would pick the wrong
// candidate. With 32 depth and 8 stencil bits requested, candidate 1 matches the depth exactly but
// has no stencil, while candidate 2 is 8 depth bits short and has one. Candidate 2 must win. The
// rows about hard conditions instead remove candidates altogether, and give 0 if none is left.
TEST(Ranking, RulesInOrderOfWeight) {
    // The colour against depth row uses equal differences. For 5/6/5 with 16 depth bits, the 8/8/8
    // candidate is off by 3 + 2 + 3 = 8 colour bits and the other by 24 - 16 = 8 depth bits. The
    // second wins, so a colour bit must weigh more than a depth bit.
    const Case cases[] = {
        {"a missing depth buffer outweighs a smaller one",
         request(PFD_DOUBLEBUFFER, 32),
         {rec(1), with(rec(2), depth16)},
         2},
        {"a missing stencil buffer outweighs depth bits",
         request(PFD_DOUBLEBUFFER, 32, 8),
         {with(rec(1), depth32), with(rec(2), d24s8)},
         2},
        {"a missing buffer outweighs a slow caveat",
         request(PFD_DOUBLEBUFFER, 24),
         {rec(1), with(with(rec(2), depth24), slow)},
         2},
        {"a slow config loses to bit differences",
         request(PFD_DOUBLEBUFFER, 24),
         {with(with(rec(1), depth24), slow), with(rec(2), depth16)},
         2},
        {"a non-conformant config loses like a slow one",
         request(PFD_DOUBLEBUFFER, 24),
         {with(with(rec(1), depth24), nonConformant), with(rec(2), depth16)},
         2},
        {"accumulation is never worth a slow config",
         gltest::program_request(gltest::kCubeFlags),
         {with(rec(1), slowD24s8Accum), with(rec(2), d24s8)},
         2},
        {"multisampling loses to bit differences",
         request(PFD_DOUBLEBUFFER, 24),
         {with(with(rec(1), depth24), samples4), with(rec(2), depth16)},
         2},
        {"colour bits weigh more than depth bits",
         with_request(
             request(PFD_DOUBLEBUFFER, 16),
             [](PIXELFORMATDESCRIPTOR& r) { r.cRedBits = 5, r.cGreenBits = 6, r.cBlueBits = 5; }),
         {with(rec(1), depth16), with(with(rec(2), rgb565), depth24)},
         2},
        {"cColorBits counts when no channel is named",
         with_request(request(PFD_DOUBLEBUFFER),
                      [](PIXELFORMATDESCRIPTOR& r) { r.cColorBits = 16; }),
         {rec(1), with(rec(2), rgb565)},
         2},
        {"more depth bits than asked cost like fewer",
         request(PFD_DOUBLEBUFFER, 24),
         {with(rec(1), depth32), with(rec(2), depth24), with(rec(3), depth16)},
         2},
        {"no depth asked: the format without one",
         request(PFD_DOUBLEBUFFER, 0),
         {with(rec(1), depth24), rec(2)},
         2},
        {"depth does not count with PFD_DEPTH_DONTCARE",
         request(PFD_DOUBLEBUFFER | PFD_DEPTH_DONTCARE, 24),
         {rec(1), with(rec(2), depth24)},
         1},
        {"a missing alpha buffer counts",
         with_request(request(PFD_DOUBLEBUFFER),
                      [](PIXELFORMATDESCRIPTOR& r) { r.cAlphaBits = 1; }),
         {rec(1), with(with(rec(2), alpha8), slow)},
         2},
        {"no alpha asked: the format without alpha",
         request(PFD_DOUBLEBUFFER),
         {with(rec(1), alpha8), rec(2)},
         2},
        {"each aux buffer short counts as missing",
         with_request(request(PFD_DOUBLEBUFFER),
                      [](PIXELFORMATDESCRIPTOR& r) { r.cAuxBuffers = 2; }),
         {rec(1), with(rec(2), aux1)},
         2},
        {"ties keep the lower index, whatever the order given",
         request(PFD_DOUBLEBUFFER, 24),
         {with(rec(5), depth24), with(rec(3), depth24), with(rec(4), depth24)},
         3},
        {"accumulation bits decide when all else is level",
         gltest::program_request(gltest::kCubeFlags),
         {with(rec(1), d24s8), with(rec(2),
                                    [](FormatRecord& f) {
                                        // Starting from the same depth and stencil as the first
                                        // candidate leaves accumulation as the only difference
                                        // between the two.
                                        d24s8(f);
                                        // Accumulation alpha stays unset, as the program request
                                        // names bits only for red, green and blue.
                                        f.accumRedBits = f.accumGreenBits = f.accumBlueBits = 16;
                                    })},
         2},
        {"double buffering is a hard condition",
         request(PFD_DOUBLEBUFFER, 24),
         {with(with(rec(1), depth24), single)},
         0},
        {"single buffering is a hard condition",
         request(0, 24),
         {with(rec(1), depth24), with(rec(2), single)},
         2},
        {"PFD_DOUBLEBUFFER_DONTCARE takes either",
         request(PFD_DOUBLEBUFFER_DONTCARE, 24),
         {with(rec(1), single), with(rec(2), depth24)},
         2},
        {"PFD_SUPPORT_GDI asks for single buffering",
         request(PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER_DONTCARE, 24),
         {with(rec(1), depth24), with(rec(2), single)},
         2},
        {"GDI support and double buffering together find nothing",
         request(PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER, 24),
         {with(rec(1), depth24), with(rec(2), single)},
         0},
        {"colour-index requests find nothing",
         with_request(request(PFD_DOUBLEBUFFER),
                      [](PIXELFORMATDESCRIPTOR& r) { r.iPixelType = PFD_TYPE_COLORINDEX; }),
         {rec(1)},
         0},
        {"drawing to a bitmap finds nothing",
         request(PFD_DOUBLEBUFFER | PFD_DRAW_TO_BITMAP),
         {rec(1)},
         0},
        {"stereo is a hard condition",
         request(PFD_DOUBLEBUFFER | PFD_STEREO),
         {rec(1), with(rec(2), stereo)},
         2},
        {"stereo don't-care takes either",
         request(PFD_DOUBLEBUFFER | plat::gl::kStereoDontCare, 24),
         {with(rec(1), stereo), rec(2)},
         1},
        {"the single-buffered program request",
         gltest::program_request(gltest::kTriangleFlags),
         {with(rec(1), d24s8), with(with(rec(2), single), slowD24s8Accum),
          with(with(rec(3), single), depth32), with(with(rec(4), single), d24s8)},
         4},
        {"nothing to choose from", request(PFD_DOUBLEBUFFER), {}, 0},
    };
    // Each case runs twice, on complete records and on records revealed on demand, and must give
    // the same index. If only the second check fails, a rule has probably looked at a field before
    // asking for it.
    for (const Case& c : cases) {
        EXPECT_EQ(plat::gl::choose_format(c.request, c.candidates), c.expected) << c.rule;
        EXPECT_EQ(choose_reading_lazily(c.request, c.candidates), c.expected) << c.rule;
    }
}

TEST(Ranking, DescriptionFlagsAndFields) {
    // A format without a caveat gets no generic flag on hardware and both generic flags in
    // software. A slow one gets PFD_GENERIC_FORMAT alone in either case, so the caveat decides
    // before the software setting does.
    struct {
        const char* what;
        FormatRecord format;
        bool software;
        DWORD flags;
    } cases[] = {
        {"double-buffered, hardware", rec(1), false,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER},
        {"single-buffered takes GDI", with(rec(1), single), false,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI},
        {"software fast path", rec(1), true,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT |
             PFD_GENERIC_ACCELERATED},
        {"slow config", with(rec(1), slow), true,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT},
        {"slow config, hardware", with(rec(1), slow), false,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT},
        {"stereo", with(rec(1), stereo), false,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO},
    };
    // The whole flag word is compared, so an extra flag fails a row just as a missing one does.
    for (const auto& c : cases)
        EXPECT_EQ(plat::gl::describe_format(c.format, c.software).dwFlags, c.flags) << c.what;

    // The two changes touch different fields, so the record ends up with depth, stencil,
    // accumulation, alpha and a caveat all at once. Nearly every field of the description then has
    // a nonzero value to check.
    FormatRecord f = with(with(rec(7), slowD24s8Accum), alpha8);
    f.auxBuffers = 2;
    PIXELFORMATDESCRIPTOR d = plat::gl::describe_format(f, true);
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.nVersion, 1);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(d.cColorBits, 24); // colour bitplanes without alpha
    // The fields are compared as lists of int so that a failure prints all of them as numbers. The
    // order is bits then shift for red, green, blue and alpha, which gives blue a shift of 0 and
    // alpha one of 24.
    EXPECT_EQ((std::vector<int>{d.cRedBits, d.cRedShift, d.cGreenBits, d.cGreenShift, d.cBlueBits,
                                d.cBlueShift, d.cAlphaBits, d.cAlphaShift}),
              (std::vector<int>{8, 16, 8, 8, 8, 0, 8, 24}));
    // The accumulation total counts alpha, 4 × 16 = 64, whereas the 24 colour bits above leave it
    // out.
    EXPECT_EQ((std::vector<int>{d.cAccumBits, d.cAccumRedBits, d.cAccumGreenBits, d.cAccumBlueBits,
                                d.cAccumAlphaBits}),
              (std::vector<int>{64, 16, 16, 16, 16}));
    EXPECT_EQ(d.cDepthBits, 24);
    EXPECT_EQ(d.cStencilBits, 8);
    EXPECT_EQ(d.cAuxBuffers, 2);
    EXPECT_EQ(d.iLayerType, PFD_MAIN_PLANE);
    // Combined with OR, the result is 0 only if all four fields are 0.
    EXPECT_EQ(d.dwLayerMask | d.dwVisibleMask | d.dwDamageMask | d.bReserved, 0u);
}
