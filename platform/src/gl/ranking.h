// SPDX-License-Identifier: MIT
// Pixel formats as plain records, and the pure functions over them: the
// description a format gives and the choice of the best format for a request.
// No window-system calls here; a backend reads the records (x11/glx_formats.cpp,
// wayland/egl_formats.cpp).
#pragma once

#include "platform/types.h"

#include <functional>
#include <span>

namespace plat::gl {

enum class Caveat { NoCaveat, Slow, NonConformant };

// One pixel format: what DescribePixelFormat reports and ChoosePixelFormat ranks.
struct FormatRecord {
    int index = 0; // the pixel format number, from 1
    bool doubleBuffer = false;
    bool stereo = false;
    // Colour channels as the X visual lays them out in a pixel (bits and lowest bit).
    int redBits = 0, redShift = 0;
    int greenBits = 0, greenShift = 0;
    int blueBits = 0, blueShift = 0;
    int alphaBits = 0, alphaShift = 0;
    int accumRedBits = 0, accumGreenBits = 0, accumBlueBits = 0, accumAlphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int auxBuffers = 0;
    int samples = 0; // 0: no multisample buffer
    Caveat caveat = Caveat::NoCaveat;

    bool operator==(const FormatRecord&) const = default;
};

// The descriptor of a format. softwareRenderer: the display's renderer draws
// without hardware acceleration (Mesa's llvmpipe and softpipe do).
//
// Generic flags, which tell a program how the format is rendered:
//   hardware renderer, no caveat      -> neither flag (a driver's own format)
//   software renderer, no caveat      -> PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED
//                                        (generic, but on the renderer's fast path)
//   slow or non-conformant config     -> PFD_GENERIC_FORMAT alone (generic, slow path)
// Single-buffered formats carry PFD_SUPPORT_GDI: the layer can draw into their
// window with X requests, since what GL draws goes straight to the window.
PIXELFORMATDESCRIPTOR describe_format(const FormatRecord& format, bool softwareRenderer);

// Ranking rules of ChoosePixelFormat, in order of weight.
//
// First a format must be possible at all, or it is dropped:
//   - colour-index requests find nothing (every format is RGBA);
//   - PFD_DRAW_TO_BITMAP finds nothing (formats draw to windows only);
//   - double buffering as asked, unless PFD_DOUBLEBUFFER_DONTCARE;
//   - stereo as asked, unless PFD_STEREO_DONTCARE (0x80000000);
//   - PFD_SUPPORT_GDI asks for a single-buffered format.
// The rest are compared by, most weighty first (lower is better):
//   1. missing buffers: one for each of depth (unless PFD_DEPTH_DONTCARE),
//      stencil and alpha that was asked for (non-zero bits) and is absent, plus
//      the aux buffers asked for beyond those present. A smaller buffer than
//      asked is not missing: a depth buffer is chosen when one is asked for,
//      even if it has fewer bits.
//   2. a caveat: slow or non-conformant configs lose to any without one. An
//      accumulation buffer is therefore never a need: on Mesa every config
//      that has one is slow, and a program that asks for one would be put on
//      the slow path for every frame.
//   3. multisampling: a descriptor cannot ask for it, and it multiplies the
//      cost of every pixel drawn.
//   4. bit differences, each as the absolute difference from the request,
//      compared one after the other in this order:
//        colour: per channel (red, green, blue summed) when the request names
//                any channel's bits, else cColorBits against red+green+blue;
//        depth (skipped with PFD_DEPTH_DONTCARE), stencil, alpha;
//        accumulation: per channel summed when the request names any, else
//                cAccumBits against the sum of the four.
//      Fewer bits than asked cost as much as more: more bits are paid for on
//      every frame and the program asked for no more.
//   5. ties keep the lower index.
// Flags that only describe a format (PFD_GENERIC_FORMAT,
// PFD_GENERIC_ACCELERATED, PFD_NEED_PALETTE, swap flags) are ignored.
//
// Returns the index of the best candidate, or 0 when none is possible.
int choose_format(const PIXELFORMATDESCRIPTOR& request, std::span<const FormatRecord> candidates);

// The fields of a record in the groups a reader fills in together.
enum FormatFields : unsigned {
    kBufferingFields = 1u << 0, // doubleBuffer, stereo
    kCaveatField = 1u << 1,
    kSamplesField = 1u << 2,
    kColourFields = 1u << 3, // the channels' bits and shifts, alpha's included
    kDepthField = 1u << 4,
    kStencilField = 1u << 5,
    kAccumFields = 1u << 6,
    kAuxField = 1u << 7,
    kAllFields = (1u << 8) - 1,
};

// The record of a candidate with at least the given field groups read.
using FieldReader = std::function<const FormatRecord&(int candidate, unsigned fields)>;

// The same choice from records read only as far as the rules need: the rules
// are applied one at a time, each to the candidates still level after the
// ones before it, and read is asked for just the fields that rule looks at,
// so most fields of most candidates are never read. noneMissing: every
// candidate is known to have each buffer the request asks for (rule 1).
int choose_format(const PIXELFORMATDESCRIPTOR& request, std::span<const int> candidates,
                  const FieldReader& read, bool noneMissing);

// The hard conditions alone (the first list above).
bool format_possible(const PIXELFORMATDESCRIPTOR& request, const FormatRecord& format);

constexpr DWORD kStereoDontCare = 0x80000000; // PFD_STEREO_DONTCARE

} // namespace plat::gl
