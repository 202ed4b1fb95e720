// SPDX-License-Identifier: MIT
#include "gl/ranking.h"

#include "platform/constants.h"

#include <array>
#include <cstdlib>

namespace plat::gl {

namespace {

BYTE byte(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

int accum_bits(const FormatRecord& f) {
    return f.accumRedBits + f.accumGreenBits + f.accumBlueBits + f.accumAlphaBits;
}

// The rank of one candidate; compared member by member, lower is better.
using Rank = std::array<int, 9>;

Rank rank_of(const PIXELFORMATDESCRIPTOR& r, const FormatRecord& f) {
    const bool depthMatters = (r.dwFlags & PFD_DEPTH_DONTCARE) == 0;
    int missing = 0;
    if (depthMatters && r.cDepthBits > 0 && f.depthBits == 0)
        ++missing;
    if (r.cStencilBits > 0 && f.stencilBits == 0)
        ++missing;
    if (r.cAlphaBits > 0 && f.alphaBits == 0)
        ++missing;
    if (r.cAuxBuffers > f.auxBuffers)
        missing += r.cAuxBuffers - f.auxBuffers;

    int colour = 0;
    if (r.cRedBits || r.cGreenBits || r.cBlueBits)
        colour = std::abs(r.cRedBits - f.redBits) + std::abs(r.cGreenBits - f.greenBits) +
                 std::abs(r.cBlueBits - f.blueBits);
    else
        colour = std::abs(r.cColorBits - (f.redBits + f.greenBits + f.blueBits));

    int accum = 0;
    if (r.cAccumRedBits || r.cAccumGreenBits || r.cAccumBlueBits || r.cAccumAlphaBits)
        accum = std::abs(r.cAccumRedBits - f.accumRedBits) +
                std::abs(r.cAccumGreenBits - f.accumGreenBits) +
                std::abs(r.cAccumBlueBits - f.accumBlueBits) +
                std::abs(r.cAccumAlphaBits - f.accumAlphaBits);
    else
        accum = std::abs(r.cAccumBits - accum_bits(f));

    return {missing,
            f.caveat == Caveat::NoCaveat ? 0 : 1,
            f.samples > 0 ? 1 : 0,
            colour,
            depthMatters ? std::abs(r.cDepthBits - f.depthBits) : 0,
            std::abs(r.cStencilBits - f.stencilBits),
            std::abs(r.cAlphaBits - f.alphaBits),
            accum,
            f.index};
}

} // namespace

bool format_possible(const PIXELFORMATDESCRIPTOR& r, const FormatRecord& f) {
    if (r.iPixelType != PFD_TYPE_RGBA || (r.dwFlags & PFD_DRAW_TO_BITMAP))
        return false;
    if (!(r.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
        f.doubleBuffer != ((r.dwFlags & PFD_DOUBLEBUFFER) != 0))
        return false;
    if (!(r.dwFlags & kStereoDontCare) && f.stereo != ((r.dwFlags & PFD_STEREO) != 0))
        return false;
    if ((r.dwFlags & PFD_SUPPORT_GDI) && f.doubleBuffer)
        return false;
    return true;
}

int choose_format(const PIXELFORMATDESCRIPTOR& request, std::span<const FormatRecord> candidates) {
    const FormatRecord* best = nullptr;
    Rank bestRank{};
    for (const FormatRecord& f : candidates) {
        if (!format_possible(request, f))
            continue;
        Rank rank = rank_of(request, f);
        if (!best || rank < bestRank) {
            best = &f;
            bestRank = rank;
        }
    }
    return best ? best->index : 0;
}

PIXELFORMATDESCRIPTOR describe_format(const FormatRecord& f, bool softwareRenderer) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    d.dwFlags |= f.doubleBuffer ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI;
    if (f.stereo)
        d.dwFlags |= PFD_STEREO;
    if (f.caveat != Caveat::NoCaveat)
        d.dwFlags |= PFD_GENERIC_FORMAT;
    else if (softwareRenderer)
        d.dwFlags |= PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = byte(f.redBits + f.greenBits + f.blueBits);
    d.cRedBits = byte(f.redBits);
    d.cRedShift = byte(f.redShift);
    d.cGreenBits = byte(f.greenBits);
    d.cGreenShift = byte(f.greenShift);
    d.cBlueBits = byte(f.blueBits);
    d.cBlueShift = byte(f.blueShift);
    d.cAlphaBits = byte(f.alphaBits);
    d.cAlphaShift = byte(f.alphaShift);
    d.cAccumBits = byte(accum_bits(f));
    d.cAccumRedBits = byte(f.accumRedBits);
    d.cAccumGreenBits = byte(f.accumGreenBits);
    d.cAccumBlueBits = byte(f.accumBlueBits);
    d.cAccumAlphaBits = byte(f.accumAlphaBits);
    d.cDepthBits = byte(f.depthBits);
    d.cStencilBits = byte(f.stencilBits);
    d.cAuxBuffers = byte(f.auxBuffers);
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

} // namespace plat::gl
