// SPDX-License-Identifier: MIT
// The X11 backend's fonts: Xft fonts matched by fontconfig, a face's
// fallbacks for the characters it lacks, and text broken into the pieces one
// Xft call draws. The ui part sees only ui::Font (its metrics and `face`,
// which is an XftFont here).
#pragma once

#include "ui/ui.h"

#include <X11/Xft/Xft.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::x11 {

// Fonts for the characters a face lacks: fontconfig's list for the face,
// best first, made at the first such character; a font of it is opened
// when a character needs it.
struct Fallbacks {
    std::string face;
    double pixels = 0;
    FcPattern* request = nullptr; // the face's pattern, substituted as for matching
    FcFontSet* sorted = nullptr;
    std::vector<XftFont*> opened;                  // by index in sorted; null until needed
    std::unordered_map<FcChar32, XftFont*> byChar; // what draws each character looked up
};

// What the connection keeps of fonts; closed on the server before it closes.
struct FontCache {
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();
    double dpi = 0;
    std::vector<XftFont*> opened;                  // one per font opened (Xft counts them)
    std::map<const XftFont*, Fallbacks> fallbacks; // by the face's own font
};

inline XftFont* xft_of(const ui::Font& f) {
    return static_cast<XftFont*>(const_cast<void*>(f.face));
}

double display_dpi(); // Xft.dpi from the X resources, else 96
// The Xft.dpi value in an X resource string, or 0 when absent or unusable.
double dpi_from_resources(const char* resources);

// Text in pieces that one Xft font draws in one call: the face's own font,
// or for a character it lacks the first font of fontconfig's list for the
// face that has it (looked up once per character). A piece is short enough
// that Xft's 16-bit sum of advances cannot wrap. Text in one font with room
// to spare is one piece.
struct TextRun {
    XftFont* xft;
    std::string_view text;
};
std::vector<TextRun> text_runs(const ui::Font& f, std::string_view utf8);
int run_width(const TextRun& run);
XftFont* font_for_char(const ui::Font& f, FcChar32 c);

} // namespace plat::x11
