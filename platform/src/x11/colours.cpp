// SPDX-License-Identifier: MIT
// Colours as pixel values. On TrueColor the masks say it all; on a colormap
// with cells (8-bit PseudoColor, a DirectColor default visual) a pixel is only
// the colour it names once allocated, so each colour is allocated once per
// colormap and kept until the display closes.
#include "x11/connection.h"

namespace plat::x11 {

namespace {

unsigned long from_masks(Visual* visual, DWORD colorref) {
    auto channel = [](unsigned long mask, unsigned value) -> unsigned long {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        int bits = 0;
        while ((mask >> (shift + bits)) & 1)
            ++bits;
        unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                         : static_cast<unsigned long>(value) >> (8 - bits);
        return (scaled << shift) & mask;
    };
    return channel(visual->red_mask, GetRValue(colorref)) |
           channel(visual->green_mask, GetGValue(colorref)) |
           channel(visual->blue_mask, GetBValue(colorref));
}

// The colormap's own choice of the nearest colour; when it is full, black or
// white, whichever is nearer, so text stays readable on its face.
unsigned long allocate(Colormap colormap, DWORD colorref) {
    Display* d = display();
    XColor c{};
    c.red = static_cast<unsigned short>(GetRValue(colorref) * 257);
    c.green = static_cast<unsigned short>(GetGValue(colorref) * 257);
    c.blue = static_cast<unsigned short>(GetBValue(colorref) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    XErrorTrap trap;
    Status ok = XAllocColor(d, colormap, &c);
    if (trap.finish() == 0 && ok)
        return c.pixel;
    int light = GetRValue(colorref) * 3 + GetGValue(colorref) * 6 + GetBValue(colorref);
    return light >= 5 * 255 ? WhitePixel(d, screen()) : BlackPixel(d, screen());
}

} // namespace

unsigned long pixel_for_colorref(Visual* visual, Colormap colormap, DWORD colorref) {
    Display* d = display();
    if (!visual || !d)
        return 0;
    colorref &= 0xFFFFFF;
    bool ownRamp = visual->c_class == DirectColor && colormap != DefaultColormap(d, screen());
    if (visual->c_class == TrueColor || ownRamp || !colormap)
        return from_masks(visual, colorref);
    auto& allocated = connection_if_open()->colours;
    auto key = std::make_pair(colormap, colorref);
    auto it = allocated.find(key);
    if (it == allocated.end())
        it = allocated.emplace(key, allocate(colormap, colorref)).first;
    return it->second;
}

} // namespace plat::x11
