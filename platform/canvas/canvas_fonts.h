// SPDX-License-Identifier: MIT
// The layer's fonts for the software painter: a face and a point size
// matched by fontconfig as the X11 side matches them (x11/fonts.cpp), glyphs
// loaded by FreeType with the load flags the matched pattern asks for, and a
// character the face lacks drawn by the first font of fontconfig's list for
// the face that has it. Positions are whole pixels: each glyph advances by
// its advance rounded to a pixel.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::canvas {

class Fonts;
struct Face;
struct FaceList;

// A face at a size. With no font on the system at all, face is null: text
// is not drawn, and the metrics are those of a typical 8-point sans font.
struct Font {
    Fonts* owner = nullptr;
    Face* face = nullptr;
    FaceList* fallbacks = nullptr;
    int ascent = 10, descent = 3;
    int aveCharWidth = 6; // dialog base unit: average of A-Z and a-z, rounded
    int height() const { return ascent + descent; }
};

// What a display tells the text renderer beyond the fonts themselves, as
// defaults for what fontconfig's rules leave unset (Xft takes the same from
// a display's X resources and its subpixel order).
struct FontSettings {
    double dpi = 96;
    // The output's subpixel order as FC_RGBA; a horizontal or vertical order
    // draws LCD glyphs, unknown (0) greyscale ones.
    int rgba = 0;
};

class Fonts {
public:
    explicit Fonts(FontSettings settings = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Cached for the Fonts' life; a face that does not exist falls back to
    // a sans font that does.
    const Font& font(const std::string& face, int pointSize);
    int text_width(const Font& f, std::string_view utf8);
    // Composites the text OVER dest with `source` through its glyphs' a8
    // coverage, from the baseline's start (x, baseline): one composite with
    // one mask per run of characters that one face draws.
    void draw(pixman_image_t* dest, pixman_image_t* source, const Font& f, int x, int baseline,
              std::string_view utf8);

private:
    Face* open_face(void* match);
    Face* face_for_char(const Font& f, char32_t c);
    // The glyph's advance in pixels, its image put into the glyph cache if
    // it has one (*image; null for an empty glyph). Inside a freeze only.
    int glyph(Face& face, unsigned index, const void** image);
    // Pieces of valid UTF-8 text, each drawn by one face.
    struct Run {
        Face* face;
        std::u32string chars;
    };
    std::vector<Run> runs(const Font& f, std::string_view utf8);

    FontSettings settings_;
    void* library_ = nullptr; // FT_Library
    pixman_glyph_cache_t* cache_ = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<std::unique_ptr<FaceList>> lists_;
};

} // namespace plat::canvas
