// SPDX-License-Identifier: MIT
#include "bare_text.h"

#include <X11/Xft/Xft.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Draws two menu titles straight onto the window, over the finished first frame, in a font matched
// by family and sized from the display's dpi. Each resource needs the one before it, so one
// failure leads to a return with no text drawn.
void after_first_frame(Display* dpy, Window win, Visual* visual, Colormap colormap) {
    // The menu font: the dialog face with sans behind it, 8 points at Xft.dpi.
    double dpi = 96;
    // A missing, non-numeric or non-positive setting leaves 96 in place.
    if (const char* value = XGetDefault(dpy, "Xft", "dpi"); value && std::atof(value) > 0)
        dpi = std::atof(value);
    const int screen = DefaultScreen(dpy);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("MS Sans Serif"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // A point is 1/72 inch, so at 96 dpi this asks for about 10.67 pixels.
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 8 * dpi / 72);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(dpy, screen, pattern, &result);
    FcPatternDestroy(pattern);
    // On success the font takes over match, so it is not destroyed here.
    XftFont* font = match ? XftFontOpenPattern(dpy, match) : nullptr;
    XftDraw* draw = font ? XftDrawCreate(dpy, win, visual, colormap) : nullptr;
    XftColor black{};
    XRenderColor rc{0, 0, 0, 0xFFFF};
    if (!draw || !XftColorAllocValue(dpy, visual, colormap, &rc, &black))
        return;
    // The titles as the menu bar sets them: 8 pixels of padding each side.
    int x = 8;
    for (const char* title : {"File", "Help"}) {
        const auto* text = reinterpret_cast<const FcChar8*>(title);
        const int length = static_cast<int>(std::strlen(title));
        // The y position is the baseline; adding the ascent puts the top of the font 3 pixels
        // down.
        XftDrawStringUtf8(draw, &black, font, x, 3 + font->ascent, text, length);
        XGlyphInfo extents{};
        XftTextExtentsUtf8(dpy, font, text, length, &extents);
        // The 16 is this title's right padding plus the next one's left: an advance of 20 moves x
        // from 8 to 44.
        x += extents.xOff + 16;
    }
    XftColorFree(dpy, visual, colormap, &black);
    XftDrawDestroy(draw);
    XftFontClose(dpy, font);
    XFlush(dpy);
}
