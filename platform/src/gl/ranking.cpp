// SPDX-License-Identifier: MIT
#include "gl/ranking.h"

#include "platform/constants.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace plat::gl {

namespace {

// Descriptor fields are single bytes, so counts are clamped rather than cut: 300 becomes 255,
// where a plain cast would give 44, and a negative value becomes 0.
BYTE byte(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

int accum_bits(const FormatRecord& f) {
    return f.accumRedBits + f.accumGreenBits + f.accumBlueBits + f.accumAlphaBits;
}

// Rules 1 to 4 of ChoosePixelFormat as eight values compared one after the
// other, lower is better; the index breaks the last tie.
constexpr int kRules = 8;

// Must name every group that rule_value reads for the same rule: a reader may leave other groups
// unfilled, and the comparison would then run on values never read. Rule 0 here is the header's
// rule 1, 1 and 2 are its rules 2 and 3, and 3 to 7 split its rule 4.
unsigned fields_of_rule(const PIXELFORMATDESCRIPTOR& r, int rule) {
    const bool depthMatters = (r.dwFlags & PFD_DEPTH_DONTCARE) == 0;
    switch (rule) {
    case 0: {
        unsigned fields = 0;
        // Only buffers the request asks for are read. If it asks for none, the mask stays 0 and
        // all candidates tie at 0 missing.
        if (depthMatters && r.cDepthBits > 0)
            fields |= kDepthField;
        if (r.cStencilBits > 0)
            fields |= kStencilField;
        if (r.cAlphaBits > 0)
            fields |= kColourFields;
        if (r.cAuxBuffers > 0)
            fields |= kAuxField;
        return fields;
    }
    case 1:
        return kCaveatField;
    case 2:
        return kSamplesField;
    case 3:
        return kColourFields;
    case 4:
        return depthMatters ? kDepthField : 0u;
    case 5:
        return kStencilField;
    case 6:
        return kColourFields;
    default:
        return kAccumFields;
    }
}

// Results compare only between candidates under the same rule; nothing is summed across rules, so
// a later rule can't outweigh an earlier one.
int rule_value(const PIXELFORMATDESCRIPTOR& r, const FormatRecord& f, int rule) {
    const bool depthMatters = (r.dwFlags & PFD_DEPTH_DONTCARE) == 0;
    switch (rule) {
    case 0: {
        int missing = 0;
        if (depthMatters && r.cDepthBits > 0 && f.depthBits == 0)
            ++missing;
        if (r.cStencilBits > 0 && f.stencilBits == 0)
            ++missing;
        if (r.cAlphaBits > 0 && f.alphaBits == 0)
            ++missing;
        // Counted per buffer, unlike the others: 4 asked and 1 present adds 3.
        if (r.cAuxBuffers > f.auxBuffers)
            missing += r.cAuxBuffers - f.auxBuffers;
        return missing;
    }
    case 1:
        return f.caveat == Caveat::NoCaveat ? 0 : 1;
    case 2:
        return f.samples > 0 ? 1 : 0;
    case 3:
        // A request of 8/8/8 scores 3 + 2 + 3 = 8 against a 5/6/5 format, and cColorBits is then
        // ignored.
        if (r.cRedBits || r.cGreenBits || r.cBlueBits)
            return std::abs(r.cRedBits - f.redBits) + std::abs(r.cGreenBits - f.greenBits) +
                   std::abs(r.cBlueBits - f.blueBits);
        // Alpha stays out of the sum, so a cColorBits of 32 scores 8 against 8/8/8 with or without
        // alpha.
        return std::abs(r.cColorBits - (f.redBits + f.greenBits + f.blueBits));
    case 4:
        // A constant 0 makes all candidates tie, which skips the rule.
        return depthMatters ? std::abs(r.cDepthBits - f.depthBits) : 0;
    case 5:
        return std::abs(r.cStencilBits - f.stencilBits);
    case 6:
        return std::abs(r.cAlphaBits - f.alphaBits);
    default:
        if (r.cAccumRedBits || r.cAccumGreenBits || r.cAccumBlueBits || r.cAccumAlphaBits)
            return std::abs(r.cAccumRedBits - f.accumRedBits) +
                   std::abs(r.cAccumGreenBits - f.accumGreenBits) +
                   std::abs(r.cAccumBlueBits - f.accumBlueBits) +
                   std::abs(r.cAccumAlphaBits - f.accumAlphaBits);
        return std::abs(r.cAccumBits - accum_bits(f));
    }
}

} // namespace

// Looks at doubleBuffer and stereo alone, since choose_format has only kBufferingFields read
// before calling it; testing another field means widening that request.
bool format_possible(const PIXELFORMATDESCRIPTOR& r, const FormatRecord& f) {
    if (r.iPixelType != PFD_TYPE_RGBA || (r.dwFlags & PFD_DRAW_TO_BITMAP))
        return false;
    // Without the don't-care flag, a missing PFD_DOUBLEBUFFER demands a single-buffered format.
    if (!(r.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
        f.doubleBuffer != ((r.dwFlags & PFD_DOUBLEBUFFER) != 0))
        return false;
    if (!(r.dwFlags & kStereoDontCare) && f.stereo != ((r.dwFlags & PFD_STEREO) != 0))
        return false;
    if ((r.dwFlags & PFD_SUPPORT_GDI) && f.doubleBuffer)
        return false;
    return true;
}

// Candidates are opaque numbers handed to read. Each round keeps those that share the lowest
// value, and the loop ends early once one is left, saving further reads.
int choose_format(const PIXELFORMATDESCRIPTOR& request, std::span<const int> candidates,
                  const FieldReader& read, bool noneMissing) {
    std::vector<int> level;
    for (int c : candidates)
        if (format_possible(request, read(c, kBufferingFields)))
            level.push_back(c);
    std::vector<int> values;
    for (int rule = noneMissing ? 1 : 0; rule < kRules && level.size() > 1; ++rule) {
        const unsigned fields = fields_of_rule(request, rule);
        values.clear();
        for (int c : level)
            values.push_back(rule_value(request, read(c, fields), rule));
        // The loop condition guarantees at least two entries, so the minimum exists.
        const int best = *std::min_element(values.begin(), values.end());
        size_t kept = 0;
        // Compacts in place, keeping order: values 2, 0, 0 for a, b, c leave b, c. kept never
        // passes i, so no unread entry is overwritten.
        for (size_t i = 0; i < level.size(); ++i)
            if (values[i] == best)
                level[kept++] = level[i];
        level.resize(kept);
    }
    // 0 can mean "none yet" because indices start at 1; an empty list therefore returns 0. The
    // index is read with no field groups, so a reader must always supply it.
    int chosen = 0;
    for (int c : level) {
        const int index = read(c, 0).index;
        if (!chosen || index < chosen)
            chosen = index;
    }
    return chosen;
}

int choose_format(const PIXELFORMATDESCRIPTOR& request, std::span<const FormatRecord> candidates) {
    std::vector<int> positions(candidates.size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<int>(i);
    // The records are already complete, so the field mask is ignored. The lambda's explicit
    // reference return type matters: without it a copy would be returned, and FieldReader's
    // reference would dangle.
    return choose_format(
        request, positions,
        [&](int c, unsigned) -> const FormatRecord& { return candidates[static_cast<size_t>(c)]; },
        false);
}

PIXELFORMATDESCRIPTOR describe_format(const FormatRecord& f, bool softwareRenderer) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    d.dwFlags |= f.doubleBuffer ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI;
    if (f.stereo)
        d.dwFlags |= PFD_STEREO;
    // The caveat is tested first, so a slow format stays plain generic even on a software
    // renderer.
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
