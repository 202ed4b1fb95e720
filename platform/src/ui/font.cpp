// SPDX-License-Identifier: MIT
// Fonts through Xft and fontconfig. A face is asked for by name with a
// generic sans family behind it, so a face the system lacks ("MS Sans Serif")
// falls back to a sans font that exists. Point sizes become pixels at the
// display's DPI. With no fonts at all, a Font keeps fallback metrics and
// draws nothing, so dialogs still work.
//
// Nothing here runs before a program's first frame: starting fontconfig
// costs more than the rest of our start-up together. Until fonts_ready(),
// heights are estimated; the first font asked for opens them all, loading
// the font libraries then (font_libs.h).
#include "ui/state.h"
#include "utf8.h"

#include "ui/font_libs.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat::ui {

namespace {

constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kDefaultPoints = 8;

FontCache& cache() {
    return state().fonts;
}

void measure(Font& f) {
    if (!f.xft)
        return;
    f.ascent = f.xft->ascent;
    f.descent = f.xft->descent;
    // The classic dialog base unit: the average width of the 52 letters.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = text_width(f, kLetters);
    f.aveCharWidth = std::max(1, (width / 26 + 1) / 2);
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
    for (auto& [key, f] : fonts)
        if (f->xft)
            lib().XftFontClose(display(), f->xft);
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

int estimated_height(double pixels) {
    // The sans font installed with the layer has an ascender of 1901 and a
    // descender of 483 in 2048 units per em. FreeType scales them in 26.6
    // fixed point from the size Xft gives it (truncated), rounding the scale
    // and each product, and Xft rounds both up to whole pixels.
    auto size = static_cast<long long>(pixels * 64);
    long long scale = (size * 65536 + 1024) / 2048;
    auto pixelsOf = [&](long long units) { return (((units * scale + 0x8000) >> 16) + 63) >> 6; };
    return static_cast<int>(pixelsOf(1901) + pixelsOf(483));
}

bool fonts_open() {
    return display() && cache().open;
}

void fonts_ready() {
    if (!display())
        return;
    FontCache& c = cache();
    if (c.open)
        return;
    c.open = true;
    if (font_libs())    // else no fonts: fallback metrics, no text
        lib().FcInit(); // fontconfig reads its setup and caches: the bulk of the work
    default_dialog_font();
    bars_fonts_ready();
}

const Font& font(const std::string& face, int pointSize) {
    if (!display()) {
        static const Font none; // fallback metrics, draws nothing
        return none;
    }
    fonts_ready(); // the first font asked for, whoever asks, opens them all
    FontCache& c = cache();
    pointSize = std::clamp(pointSize, 1, 200);
    auto key = std::make_pair(face, pointSize);
    auto it = c.fonts.find(key);
    if (it != c.fonts.end())
        return *it->second;
    auto f = std::make_unique<Font>();
    if (font_libs()) {
        double pixels = pointSize * display_dpi() / 72.0;
        f->xft = open_xft(face, pixels);
        if (f->xft)
            if (auto [fb, added] = c.fallbacks.try_emplace(f->xft); added) { // Xft shares fonts
                fb->second.face = face;
                fb->second.pixels = pixels;
            }
        measure(*f);
    }
    return *c.fonts.emplace(key, std::move(f)).first->second;
}

const Font& default_dialog_font() {
    return font(kDefaultFace, kDefaultPoints);
}

int default_font_height() {
    return fonts_open() ? default_dialog_font().height()
                        : estimated_height(kDefaultPoints * display_dpi() / 72.0);
}

XftFont* font_for_char(const Font& f, FcChar32 c) {
    if (!f.xft || lib().XftCharExists(display(), f.xft, c))
        return f.xft;
    auto fb = cache().fallbacks.find(f.xft);
    if (fb == cache().fallbacks.end())
        return f.xft;
    auto known = fb->second.byChar.find(c);
    if (known != fb->second.byChar.end())
        return known->second;
    XftFont* covering = covering_font(fb->second, c);
    return fb->second.byChar[c] = covering ? covering : f.xft; // none has it: the face's box
}

std::vector<TextRun> text_runs(const Font& f, std::string_view utf8) {
    std::vector<TextRun> runs;
    if (!f.xft)
        return runs;
    size_t start = 0, chars = 0, limit = 0;
    XftFont* current = nullptr;
    for (size_t i = 0; i < utf8.size();) {
        plat::utf8::Decoded c = plat::utf8::decode(utf8.substr(i));
        XftFont* x = c.valid ? font_for_char(f, c.code) : current ? current : f.xft;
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

int text_width(const Font& f, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    if (!f.xft)
        return f.aveCharWidth * static_cast<int>(utf8.size());
    // Measured as Painter::text draws it, broken bytes as U+FFFD (Xft would stop at them).
    std::string valid;
    utf8 = plat::utf8::valid_view(utf8, valid);
    int width = 0;
    for (const TextRun& run : text_runs(f, utf8))
        width += run_width(run);
    return width;
}

} // namespace plat::ui
