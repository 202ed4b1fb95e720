// SPDX-License-Identifier: MIT
// Fonts through Xft and fontconfig. A face is asked for by name with a
// generic sans family behind it, so a face the system lacks ("MS Sans Serif")
// falls back to a sans font that exists. Point sizes become pixels at the
// display's DPI. With no fonts at all, a Font keeps fallback metrics and
// draws nothing, so dialogs still work.
#include "ui/ui.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace plat::ui {

namespace {

struct Cache {
    Display* display = nullptr;
    double dpi = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
};
Cache& cache() {
    static Cache c;
    return c;
}

void close_fonts() {
    Cache& c = cache();
    for (auto& [key, f] : c.fonts)
        if (f->xft && c.display)
            XftFontClose(c.display, f->xft);
    c.fonts.clear();
    c.display = nullptr;
    c.dpi = 0;
}

// A cache filled for an earlier connection holds nothing usable now.
Cache& current_cache() {
    static bool hooked = (add_close_hook(&close_fonts), true);
    (void)hooked;
    Cache& c = cache();
    if (c.display != display()) {
        c.fonts.clear(); // that connection, and its fonts, are gone
        c.display = display();
        c.dpi = 0;
    }
    return c;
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

XftFont* open_xft(const std::string& face, double pixels) {
    Display* d = display();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    // Render's blending on a screen with colour cells comes out as solid
    // blocks; there, glyphs are drawn by the core protocol in one colour.
    if (DefaultVisual(d, screen())->c_class != TrueColor)
        FcPatternAddBool(pattern, XFT_RENDER, FcFalse);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(d, screen(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    // A match with no file behind it means there is no font at all.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) {
        FcPatternDestroy(match);
        return nullptr;
    }
    XftFont* xft = XftFontOpenPattern(d, match); // owns match on success
    if (!xft)
        FcPatternDestroy(match);
    return xft;
}

} // namespace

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
    Cache& c = current_cache();
    if (c.dpi == 0) {
        double dpi = display() ? dpi_from_resources(XResourceManagerString(display())) : 0;
        c.dpi = dpi > 0 ? dpi : 96;
    }
    return c.dpi;
}

const Font& font(const std::string& face, int pointSize) {
    Cache& c = current_cache();
    pointSize = std::clamp(pointSize, 1, 200);
    auto key = std::make_pair(face, pointSize);
    auto it = c.fonts.find(key);
    if (it != c.fonts.end())
        return *it->second;
    auto f = std::make_unique<Font>();
    if (display()) {
        f->xft = open_xft(face, pointSize * display_dpi() / 72.0);
        measure(*f);
    }
    return *c.fonts.emplace(key, std::move(f)).first->second;
}

const Font& default_dialog_font() {
    return font("MS Sans Serif", 8);
}

int text_width(const Font& f, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    if (!f.xft)
        return f.aveCharWidth * static_cast<int>(utf8.size());
    // Xft adds advances up in a 16-bit short: long text is measured in
    // pieces, each cut before a UTF-8 lead byte.
    constexpr size_t kPiece = 1024;
    int width = 0;
    while (!utf8.empty()) {
        size_t n = std::min(utf8.size(), kPiece);
        while (n < utf8.size() && n > 1 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        XGlyphInfo extents{};
        XftTextExtentsUtf8(display(), f.xft, reinterpret_cast<const FcChar8*>(utf8.data()),
                           static_cast<int>(n), &extents);
        width += extents.xOff;
        utf8.remove_prefix(n);
    }
    return width;
}

} // namespace plat::ui
