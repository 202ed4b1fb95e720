// SPDX-License-Identifier: MIT
// Fonts through Xft and fontconfig. A face is asked for by name with a
// generic sans family behind it, so a face the system lacks ("MS Sans Serif")
// falls back to a sans font that exists. Point sizes become pixels at the
// display's DPI (Xft.dpi).
//
// Nothing here runs before a program's first frame but the DPI: starting
// fontconfig costs more than the rest of our start-up together, and the font
// libraries are loaded then (font_libs.h).
#include "x11/fonts.h"
#include "utf8.h"
#include "x11/connection.h"
#include "x11/font_libs.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat::x11 {

namespace {

FontCache& cache() {
    std::unique_ptr<FontCache>& c = connection_if_open()->fonts;
    if (!c)
        c = std::make_unique<FontCache>();
    return *c;
}

// The face with a sans family behind it, substituted as XftFontMatch does.
FcPattern* request_pattern(const std::string& face, double pixels) {
    FcPattern* pattern = lib().FcPatternCreate();
    if (!pattern)
        return nullptr;
    lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    lib().FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    // Render's blending on a screen with colour cells comes out as solid
    // blocks; there, glyphs are drawn by the core protocol in one colour.
    if (DefaultVisual(display(), screen())->c_class != TrueColor)
        lib().FcPatternAddBool(pattern, XFT_RENDER, FcFalse);
    lib().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    lib().XftDefaultSubstitute(display(), screen(), pattern);
    lib().FcDefaultSubstitute(pattern);
    return pattern;
}

// The font for a prepared match, or null when there is no file behind it
// (no font at all). Takes the match.
XftFont* open_match(FcPattern* match) {
    FcChar8* file = nullptr;
    if (lib().FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) {
        lib().FcPatternDestroy(match);
        return nullptr;
    }
    XftFont* xft = lib().XftFontOpenPattern(display(), match); // owns match on success
    if (!xft)
        lib().FcPatternDestroy(match);
    return xft;
}

XftFont* open_xft(const std::string& face, double pixels) {
    FcPattern* pattern = request_pattern(face, pixels);
    if (!pattern)
        return nullptr;
    FcResult result = FcResultNoMatch;
    FcPattern* match = lib().FcFontMatch(nullptr, pattern, &result);
    lib().FcPatternDestroy(pattern);
    return match ? open_match(match) : nullptr;
}

// The first font of the face's sorted list that has c, or null.
XftFont* covering_font(Fallbacks& fb, FcChar32 c) {
    if (!fb.request) {
        fb.request = request_pattern(fb.face, fb.pixels);
        FcResult result = FcResultNoMatch;
        fb.sorted =
            fb.request ? lib().FcFontSort(nullptr, fb.request, FcTrue, nullptr, &result) : nullptr;
        fb.opened.assign(fb.sorted ? static_cast<size_t>(fb.sorted->nfont) : 0, nullptr);
    }
    for (size_t i = 0; i < fb.opened.size(); ++i) {
        FcCharSet* charset = nullptr;
        if (lib().FcPatternGetCharSet(fb.sorted->fonts[i], FC_CHARSET, 0, &charset) !=
                FcResultMatch ||
            !lib().FcCharSetHasChar(charset, c))
            continue;
        if (!fb.opened[i])
            if (FcPattern* prepared =
                    lib().FcFontRenderPrepare(nullptr, fb.request, fb.sorted->fonts[i]))
                fb.opened[i] = open_match(prepared);
        if (fb.opened[i])
            return fb.opened[i];
    }
    return nullptr;
}

// Xft adds advances up in a 16-bit short: a piece of text measured or drawn
// in one call holds no more characters than fit at the font's widest (the
// +1 allows for a hinted advance rounded up past it).
size_t piece_chars(const XftFont* xft) {
    const int widest = xft ? std::max(xft->max_advance_width, 0) : 0;
    return static_cast<size_t>(std::max(1, SHRT_MAX / (widest + 1)));
}

// Measured as XPainter::text draws it, broken bytes as U+FFFD (Xft would stop at them).
int width_of(const ui::Font& f, std::string_view utf8) {
    std::string valid;
    utf8 = plat::utf8::valid_view(utf8, valid);
    int width = 0;
    for (const TextRun& run : text_runs(f, utf8))
        width += run_width(run);
    return width;
}

void measure(ui::Font& f) {
    XftFont* xft = xft_of(f);
    f.ascent = xft->ascent;
    f.descent = xft->descent;
    // The classic dialog base unit: the average width of the 52 letters.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = width_of(f, kLetters);
    f.aveCharWidth = std::max(1, (width / 26 + 1) / 2);
}

} // namespace

FontCache::~FontCache() {
    for (auto& [primary, fb] : fallbacks) {
        for (XftFont* x : fb.opened)
            if (x)
                lib().XftFontClose(display(), x);
        if (fb.sorted)
            lib().FcFontSetDestroy(fb.sorted);
        if (fb.request)
            lib().FcPatternDestroy(fb.request);
    }
    for (XftFont* x : opened)
        lib().XftFontClose(display(), x);
}

double dpi_from_resources(const char* resources) {
    if (!resources)
        return 0;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db)
        return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && std::isfinite(v) && v >= 24 && v <= 1000)
            dpi = v;
    }
    XrmDestroyDatabase(db);
    return dpi;
}

double display_dpi() {
    if (!display())
        return 96;
    FontCache& c = cache();
    if (c.dpi == 0) {
        double dpi = dpi_from_resources(XResourceManagerString(display()));
        c.dpi = dpi > 0 ? dpi : 96;
    }
    return c.dpi;
}

void Connection::open_fonts() {
    if (font_libs())    // else no fonts: fallback metrics, no text
        lib().FcInit(); // fontconfig reads its setup and caches: the bulk of the work
}

void Connection::open_font(const std::string& face, int pointSize, ui::Font& into) {
    if (!font_libs())
        return;
    double pixels = pointSize * display_dpi() / 72.0;
    XftFont* xft = open_xft(face, pixels);
    if (!xft)
        return;
    FontCache& c = cache();
    c.opened.push_back(xft);
    if (auto [fb, added] = c.fallbacks.try_emplace(xft); added) { // Xft shares fonts
        fb->second.face = face;
        fb->second.pixels = pixels;
    }
    into.face = xft;
    measure(into);
}

int Connection::text_width(const ui::Font& f, std::string_view utf8) {
    return width_of(f, utf8);
}

double Connection::font_dpi() {
    return display_dpi();
}

XftFont* font_for_char(const ui::Font& f, FcChar32 c) {
    XftFont* own = xft_of(f);
    if (!own || lib().XftCharExists(display(), own, c))
        return own;
    auto fb = cache().fallbacks.find(own);
    if (fb == cache().fallbacks.end())
        return own;
    auto known = fb->second.byChar.find(c);
    if (known != fb->second.byChar.end())
        return known->second;
    XftFont* covering = covering_font(fb->second, c);
    return fb->second.byChar[c] = covering ? covering : own; // none has it: the face's box
}

std::vector<TextRun> text_runs(const ui::Font& f, std::string_view utf8) {
    std::vector<TextRun> runs;
    XftFont* own = xft_of(f);
    if (!own)
        return runs;
    size_t start = 0, chars = 0, limit = 0;
    XftFont* current = nullptr;
    for (size_t i = 0; i < utf8.size();) {
        plat::utf8::Decoded c = plat::utf8::decode(utf8.substr(i));
        XftFont* x = c.valid ? font_for_char(f, c.code) : current ? current : own;
        if (x != current || chars == limit) {
            if (current)
                runs.push_back({current, utf8.substr(start, i - start)});
            current = x;
            start = i;
            chars = 0;
            limit = piece_chars(x);
        }
        ++chars;
        i += c.length;
    }
    if (current)
        runs.push_back({current, utf8.substr(start)});
    return runs;
}

int run_width(const TextRun& run) {
    XGlyphInfo extents{};
    lib().XftTextExtentsUtf8(display(), run.xft, reinterpret_cast<const FcChar8*>(run.text.data()),
                             static_cast<int>(run.text.size()), &extents);
    return extents.xOff;
}

} // namespace plat::x11
