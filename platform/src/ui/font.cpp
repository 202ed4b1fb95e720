// SPDX-License-Identifier: MIT
// Fonts as the ui part asks for them: by face and point size, cached for the
// connection's life, opened by the backend. With no fonts at all, a Font
// keeps fallback metrics and draws nothing, so dialogs still work.
//
// Nothing here opens a font before a program's first frame: the backend's
// text machinery costs more than the rest of our start-up together. Until
// fonts_ready(), heights are estimated; the first font asked for opens them.
#include "ui/state.h"

#include <algorithm>

namespace plat::ui {

namespace {

constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kDefaultPoints = 8;

double font_dpi() {
    return open_session() ? session().backend->font_dpi() : 96;
}

} // namespace

int estimated_height(double pixels) {
    // The sans font installed with the layer has an ascender of 1901 and a
    // descender of 483 in 2048 units per em. FreeType scales them in 26.6
    // fixed point from the size it is given (truncated), rounding the scale
    // and each product, and both are rounded up to whole pixels.
    auto size = static_cast<long long>(pixels * 64);
    long long scale = (size * 65536 + 1024) / 2048;
    auto pixelsOf = [&](long long units) { return (((units * scale + 0x8000) >> 16) + 63) >> 6; };
    return static_cast<int>(pixelsOf(1901) + pixelsOf(483));
}

bool fonts_open() {
    return open_session() && state().fontsOpen;
}

void fonts_ready() {
    if (!open_session())
        return;
    State& s = state();
    if (s.fontsOpen)
        return;
    s.fontsOpen = true;
    session().backend->open_fonts();
    default_dialog_font();
    bars_fonts_ready();
}

const Font& font(const std::string& face, int pointSize) {
    if (!open_session()) {
        static const Font none; // fallback metrics, draws nothing
        return none;
    }
    fonts_ready(); // the first font asked for, whoever asks, opens them all
    auto& fonts = state().fonts;
    pointSize = std::clamp(pointSize, 1, 200);
    auto key = std::make_pair(face, pointSize);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return *it->second;
    auto f = std::make_unique<Font>();
    session().backend->open_font(face, pointSize, *f);
    return *fonts.emplace(key, std::move(f)).first->second;
}

const Font& default_dialog_font() {
    return font(kDefaultFace, kDefaultPoints);
}

int default_font_height() {
    return fonts_open() ? default_dialog_font().height()
                        : estimated_height(kDefaultPoints * font_dpi() / 72.0);
}

int text_width(const Font& f, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    if (!f.face)
        return f.aveCharWidth * static_cast<int>(utf8.size());
    return session().backend->text_width(f, utf8);
}

} // namespace plat::ui
