// SPDX-License-Identifier: MIT
// Fonts for the software painter. The pattern is built as the X11 side
// builds it (ui/font.cpp): the face with a sans family behind it, the pixel
// size, fontconfig's pattern substitutions, then the defaults Xft documents
// for what a display leaves unset, then fontconfig's own defaults. The load
// flags follow the matched pattern's elements as Xft documents them.
#include "canvas_fonts.h"
#include "utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace plat::canvas {

// One font file at one size, opened from a prepared match.
struct Face {
    // Released with FT_Done_Face by the Fonts destructor, before the library itself is closed.
    FT_Face ft = nullptr;
    FcPattern* pattern = nullptr; // the prepared match, owned
    FcCharSet* charset = nullptr; // in pattern
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    // Set when the matched pattern asks for synthetic bold; glyph() then thickens each outline
    // after loading it.
    bool embolden = false;
    int subpixels = FC_RGBA_NONE; // the order of LCD rendering; none: coverage only
    FT_LcdFilter lcdFilter = FT_LCD_FILTER_DEFAULT;
    // What is remembered of a glyph apart from its image. The image lives in the pixman cache and
    // may be dropped there, while this entry stays.
    struct Known {
        int advance = 0;
        bool empty = false; // nothing to draw (a space)
    };
    // By glyph index, not by character.
    std::unordered_map<unsigned, Known> glyphs;
};

// The fonts for the characters a face lacks: fontconfig's list for the
// face, best first, made at the first such character; one is opened when a
// character needs it.
struct FaceList {
    FcPattern* request = nullptr; // the face's substituted pattern, owned
    FcFontSet* sorted = nullptr;
    // Tells a list not yet asked for from one that fontconfig could not make, so a failure is not
    // tried again.
    bool sortedMade = false;
    // The pointers are borrowed: Fonts::faces_ owns the faces.
    std::vector<Face*> opened;                  // by index in sorted; null until needed
    std::unordered_map<char32_t, Face*> byChar; // what draws each character looked up
};

namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

FT_Library ft_library(void* p) {
    return static_cast<FT_Library>(p);
}

// Returns the first value of the element, or the fallback when it is missing or of another type.
bool get_bool(FcPattern* p, const char* object, bool fallback) {
    FcBool v = FcFalse;
    return FcPatternGetBool(p, object, 0, &v) == FcResultMatch ? v != FcFalse : fallback;
}

int get_int(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

bool has(FcPattern* p, const char* object) {
    FcValue v{};
    return FcPatternGet(p, object, 0, &v) == FcResultMatch;
}

// What XftDefaultSubstitute fills in on a display without X resources for
// fonts: its documented defaults, the DPI and the subpixel order given.
void display_defaults(FcPattern* p, const FontSettings& s) {
    // Each setter adds a value only where the pattern has none, so what the user's fontconfig
    // rules have set wins over these defaults.
    auto setBool = [&](const char* object, bool v) {
        if (!has(p, object))
            FcPatternAddBool(p, object, v ? FcTrue : FcFalse);
    };
    auto setInt = [&](const char* object, int v) {
        if (!has(p, object))
            FcPatternAddInteger(p, object, v);
    };
    auto setDouble = [&](const char* object, double v) {
        if (!has(p, object))
            FcPatternAddDouble(p, object, v);
    };
    setBool(FC_ANTIALIAS, true);
    setBool(FC_EMBOLDEN, false);
    setBool(FC_AUTOHINT, false);
    setBool(FC_HINTING, true);
    setInt(FC_HINT_STYLE, FC_HINT_FULL);
    setInt(FC_LCD_FILTER, FC_LCD_DEFAULT);
    setBool(FC_MINSPACE, false);
    setInt(FC_RGBA, s.rgba);
    setDouble(FC_DPI, s.dpi);
    setDouble(FC_SCALE, 1.0);
}

// Returns a pattern the caller must destroy, or null. The order matters: the configuration's rules
// run first so that they can decide, then the display's values fill gaps, and FcDefaultSubstitute
// comes last because it would otherwise put in its own DPI and hinting values and leave nothing
// for display_defaults to fill.
FcPattern* request_pattern(const std::string& face, double pixels, const FontSettings& s) {
    FcPattern* p = FcPatternCreate();
    if (!p)
        return nullptr;
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // A second, weaker family, so that an unknown face name still leads to a sans font.
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    display_defaults(p, s);
    FcDefaultSubstitute(p);
    return p;
}

bool horizontal(int rgba) {
    return rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR;
}

FT_LcdFilter lcd_filter(int fc) {
    switch (fc) {
    case FC_LCD_NONE:
        return FT_LCD_FILTER_NONE;
    case FC_LCD_LIGHT:
        return FT_LCD_FILTER_LIGHT;
    case FC_LCD_LEGACY:
        return FT_LCD_FILTER_LEGACY;
    default:
        return FT_LCD_FILTER_DEFAULT;
    }
}

// FreeType's load flags and render mode for a matched pattern: no hinting
// when hinting is off or its style is none; the light target for the slight
// and the medium style (Xft draws medium as slight), the normal one for full
// hinting, or the LCD one for a subpixel order; monochrome without
// antialiasing.
void choose_flags(FcPattern* p, Face& face) {
    bool antialias = get_bool(p, FC_ANTIALIAS, true);
    int style = get_int(p, FC_HINT_STYLE, FC_HINT_FULL);
    int rgba = get_int(p, FC_RGBA, FC_RGBA_UNKNOWN);
    // Unknown and none both fail this test and give greyscale. Without antialiasing there is no
    // LCD rendering, whatever the order says.
    bool lcd = antialias && (horizontal(rgba) || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (!get_bool(p, FC_HINTING, true) || style == FC_HINT_NONE)
        flags |= FT_LOAD_NO_HINTING;
    if (!antialias) {
        flags |= FT_LOAD_TARGET_MONO;
        face.renderMode = FT_RENDER_MODE_MONO;
    } else if (style == FC_HINT_SLIGHT || style == FC_HINT_MEDIUM) {
        flags |= FT_LOAD_TARGET_LIGHT;
        face.renderMode = FT_RENDER_MODE_LIGHT;
    } else if (lcd) {
        flags |= horizontal(rgba) ? FT_LOAD_TARGET_LCD : FT_LOAD_TARGET_LCD_V;
    } else {
        flags |= FT_LOAD_TARGET_NORMAL;
    }
    // Runs after the style was chosen and replaces only the render mode. Slight hinting with an
    // RGB order thus loads with the light target but renders as FT_RENDER_MODE_LCD.
    if (lcd) {
        face.subpixels = rgba;
        face.renderMode = horizontal(rgba) ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_LCD_V;
        face.lcdFilter = lcd_filter(get_int(p, FC_LCD_FILTER, FC_LCD_DEFAULT));
    }
    if (get_bool(p, FC_AUTOHINT, false))
        flags |= FT_LOAD_FORCE_AUTOHINT;
    if (!get_bool(p, FC_EMBEDDED_BITMAP, true))
        flags |= FT_LOAD_NO_BITMAP;
    if (!get_bool(p, FC_GLOBAL_ADVANCE, true))
        flags |= FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
    face.loadFlags = flags;
    face.embolden = get_bool(p, FC_EMBOLDEN, false);
}

// An LCD bitmap (three samples a pixel, across or down) as a component-alpha
// a8r8g8b8 image in the subpixel order given.
pixman_image_t* argb_image(const FT_Bitmap& b, int order) {
    bool across = horizontal(order);
    // FreeType makes an LCD bitmap three times as wide, or as tall for a vertical order, as the
    // glyph: 24 samples across become 8 pixels.
    int w = static_cast<int>(b.width) / (across ? 3 : 1);
    int h = static_cast<int>(b.rows) / (across ? 1 : 3);
    if (w <= 0 || h <= 0)
        return nullptr;
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    if (!img)
        return nullptr;
    bool reversed = order == FC_RGBA_BGR || order == FC_RGBA_VBGR;
    auto* out = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(img));
    int stride = pixman_image_get_stride(img);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            auto sample = [&](int k) -> std::uint32_t {
                // Samples are neighbours in a row for a horizontal order and lie in three
                // successive rows for a vertical one. For x = 2, k = 1 across, the column is 7.
                int row = across ? y : 3 * y + k, col = across ? 3 * x + k : x;
                return b.buffer[static_cast<std::ptrdiff_t>(row) * b.pitch + col];
            };
            // Only the outer two samples change places for BGR and VBGR; green is the middle one
            // in either order.
            std::uint32_t r = sample(reversed ? 2 : 0), g = sample(1),
                          bl = sample(reversed ? 0 : 2);
            // Each colour channel carries its own coverage. Alpha needs a single value, and the
            // middle sample, green, supplies it.
            dst[x] = (g << 24) | (r << 16) | (g << 8) | bl;
        }
    }
    return img;
}

// A bitmap FreeType rendered as an a8 image (null for an empty one).
pixman_image_t* a8_image(const FT_Bitmap& b) {
    int w = static_cast<int>(b.width), h = static_cast<int>(b.rows);
    if (w <= 0 || h <= 0)
        return nullptr;
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
    if (!img)
        return nullptr;
    auto* out = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(img));
    int stride = pixman_image_get_stride(img);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * stride;
        // Monochrome rows pack eight pixels a byte, leftmost in the top bit: x = 10 reads byte 1
        // shifted right by 5. A set bit becomes full coverage, 0xFF.
        for (int x = 0; x < w; ++x)
            dst[x] = b.pixel_mode == FT_PIXEL_MODE_MONO
                         ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFF : 0)
                         : row[x];
    }
    return img;
}

// Freezes the glyph cache for the time glyph pointers are in use (a thaw may
// drop glyphs when the cache has grown large).
class Frozen {
public:
    explicit Frozen(pixman_glyph_cache_t* c) : c_(c) { pixman_glyph_cache_freeze(c_); }
    ~Frozen() { pixman_glyph_cache_thaw(c_); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

private:
    pixman_glyph_cache_t* c_;
};

// Adding one keeps glyph index 0, the missing-character box, from becoming a null key.
void* glyph_key(unsigned index) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1);
}

} // namespace

// If FreeType cannot start, library_ stays null, open_face() then fails for each match, and fonts
// come out with a null face and their default metrics.
Fonts::Fonts(FontSettings settings) : settings_(settings) {
    FcInit();
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0)
        library_ = lib;
    cache_ = pixman_glyph_cache_create();
}

// Faces go before the library, because FT_Done_FreeType destroys the faces still open and a later
// FT_Done_Face would touch freed memory. The lists do not free the faces they opened, as those are
// in faces_ too.
Fonts::~Fonts() {
    fonts_.clear();
    for (auto& list : lists_) {
        if (list->sorted)
            FcFontSetDestroy(list->sorted);
        if (list->request)
            FcPatternDestroy(list->request);
    }
    for (auto& face : faces_) {
        FT_Done_Face(face->ft);
        FcPatternDestroy(face->pattern);
    }
    if (cache_)
        pixman_glyph_cache_destroy(cache_);
    if (library_)
        FT_Done_FreeType(ft_library(library_));
}

// Takes ownership of the match: it is kept in the new Face or destroyed on failure, so the caller
// must not use it after a null result.
Face* Fonts::open_face(void* matchPointer) {
    auto* match = static_cast<FcPattern*>(matchPointer);
    FcChar8* file = nullptr;
    double pixels = 0;
    FT_Face ft = nullptr;
    // The file name belongs to the match, so the match may be destroyed only after FreeType has
    // opened the file.
    if (!library_ || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch ||
        FT_New_Face(ft_library(library_), reinterpret_cast<const char*>(file),
                    get_int(match, FC_INDEX, 0), &ft) != 0) {
        FcPatternDestroy(match);
        return nullptr;
    }
    // The size in 26.6 pixels, truncated, as the X11 side's fonts get it.
    auto size = static_cast<FT_F26Dot6>(pixels * 64);
    // With a resolution of 0 FreeType assumes 72 dpi, where a point is a pixel, so the pixel size
    // can be passed as it is.
    if (FT_Set_Char_Size(ft, size, size, 0, 0) != 0) {
        FT_Done_Face(ft);
        FcPatternDestroy(match);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->ft = ft;
    face->pattern = match;
    // The set stays part of the pattern and is not freed by itself. Without one the pointer
    // remains null, and face_for_char() then uses this face for each character.
    FcPatternGetCharSet(match, FC_CHARSET, 0, &face->charset);
    choose_flags(match, *face);
    FcMatrix* m = nullptr;
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &m) == FcResultMatch && m &&
        (m->xx != 1 || m->xy != 0 || m->yx != 0 || m->yy != 1)) {
        // FreeType wants 16.16 fixed point, so 1.0 becomes 0x10000. The transform stays on the
        // face and applies to later glyph loads; an identity matrix is skipped.
        FT_Matrix t{static_cast<FT_Fixed>(m->xx * 0x10000), static_cast<FT_Fixed>(m->xy * 0x10000),
                    static_cast<FT_Fixed>(m->yx * 0x10000), static_cast<FT_Fixed>(m->yy * 0x10000)};
        FT_Set_Transform(ft, &t, nullptr);
    }
    // The vector holds pointers, so a Face keeps its address as the vector grows. Font, FaceList
    // and the glyph cache's keys depend on that.
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

// Returns the cached font or builds it. The size is clamped before the key is made, so 0 and 1
// share an entry. The reference stays valid as more fonts are added, since the map holds pointers.
const Font& Fonts::font(const std::string& name, int pointSize) {
    pointSize = std::clamp(pointSize, 1, 200);
    auto key = std::make_pair(name, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return *it->second;
    auto f = std::make_unique<Font>();
    f->owner = this;
    // 8 points at 96 dpi are 10.67 pixels, which open_face() turns into 682 units of 1/64.
    double pixels = pointSize * settings_.dpi / 72.0;
    if (FcPattern* request = request_pattern(name, pixels, settings_)) {
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, request, &result);
        f->face = match ? open_face(match) : nullptr;
        if (f->face) {
            lists_.push_back(std::make_unique<FaceList>());
            // The list takes over the request, which face_for_char() needs later for sorting and
            // preparing. Without a face the request is destroyed below instead.
            lists_.back()->request = request;
            f->fallbacks = lists_.back().get();
            const FT_Size_Metrics& m = f->face->ft->size->metrics;
            // Both metrics are rounded up to whole pixels so that the line box holds the glyphs'
            // full height. The descender is negative below the baseline: -150 gives (150 + 63) >>
            // 6 = 3.
            f->ascent = static_cast<int>((m.ascender + 63) >> 6);
            f->descent = static_cast<int>((-m.descender + 63) >> 6);
            // Needs the face and fallbacks set above, because measuring already loads glyphs
            // through them.
            int width = text_width(*f, kLetters);
            // There are 52 letters, so width / 26 is twice the average, and adding one before
            // halving rounds it. A width of 312 gives 12, then 13 / 2 = 6.
            f->aveCharWidth = std::max(1, (width / 26 + 1) / 2);
        } else {
            FcPatternDestroy(request);
        }
    }
    // A font without a face is stored as well, so the search for it is not repeated.
    return *fonts_.emplace(key, std::move(f)).first->second;
}

// Picks the face that draws c: the font's own when it has the character, else the first font in
// the sorted list that has it and can be opened. f.face must not be null.
Face* Fonts::face_for_char(const Font& f, char32_t c) {
    if (!f.face->charset || FcCharSetHasChar(f.face->charset, c) || !f.fallbacks)
        return f.face;
    FaceList& list = *f.fallbacks;
    if (auto known = list.byChar.find(c); known != list.byChar.end())
        return known->second;
    if (!list.sortedMade) {
        list.sortedMade = true;
        FcResult result = FcResultNoMatch;
        // FcTrue trims the list of fonts that add no characters beyond those before them.
        list.sorted = FcFontSort(nullptr, list.request, FcTrue, nullptr, &result);
        list.opened.assign(list.sorted ? static_cast<size_t>(list.sorted->nfont) : 0, nullptr);
    }
    Face* covering = nullptr;
    for (size_t i = 0; i < list.opened.size() && !covering; ++i) {
        FcCharSet* charset = nullptr;
        // Coverage is read from the pattern, so a font file is opened only once a character needs
        // it.
        if (FcPatternGetCharSet(list.sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, c))
            continue;
        if (!list.opened[i])
            if (FcPattern* prepared =
                    FcFontRenderPrepare(nullptr, list.request, list.sorted->fonts[i]))
                list.opened[i] = open_face(prepared);
        // Still null when the font could not be prepared or opened; the loop then goes on to the
        // next one.
        covering = list.opened[i];
    }
    return list.byChar[c] = covering ? covering : f.face; // none has it: the face's box
}

// Joins neighbouring characters with the same face. Two Latin letters, one ideograph from a
// fallback and another letter make three runs. The text must be valid UTF-8 already, as the loop
// advances by each decoded length.
std::vector<Fonts::Run> Fonts::runs(const Font& f, std::string_view utf8) {
    std::vector<Run> out;
    if (!f.face)
        return out;
    for (size_t i = 0; i < utf8.size();) {
        plat::utf8::Decoded c = plat::utf8::decode(utf8.substr(i));
        Face* face = face_for_char(f, c.code);
        if (out.empty() || out.back().face != face)
            out.push_back({face, {}});
        out.back().chars.push_back(c.code);
        i += c.length;
    }
    return out;
}

int Fonts::glyph(Face& face, unsigned index, const void** image) {
    auto known = face.glyphs.find(index);
    *image = nullptr;
    if (known != face.glyphs.end()) {
        // An empty glyph has no image to look for, so its advance is enough.
        if (known->second.empty)
            return known->second.advance;
        // A miss here means a thaw dropped the image; the glyph is then loaded and rendered again
        // below.
        if ((*image = pixman_glyph_cache_lookup(cache_, &face, glyph_key(index))))
            return known->second.advance;
    }
    Face::Known k;
    FT_GlyphSlot slot = face.ft->glyph;
    // A glyph that fails to load is remembered as empty with advance 0, so it takes no room and is
    // not tried again.
    if (FT_Load_Glyph(face.ft, index, face.loadFlags) != 0) {
        k.empty = true;
        return (face.glyphs[index] = k).advance;
    }
    // Comes before the advance is read, because emboldening also widens it.
    if (face.embolden)
        FT_GlyphSlot_Embolden(slot);
    // Advances in whole pixels, rounded, so every glyph starts on a pixel.
    k.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    pixman_image_t* img = nullptr;
    bool lcd = face.subpixels != FC_RGBA_NONE;
    // The filter is a setting of the whole library, not of a face, so it is set again before each
    // LCD render.
    if (lcd)
        FT_Library_SetLcdFilter(ft_library(library_), face.lcdFilter);
    // An embedded bitmap needs no rendering. In an LCD face it may still be grey or monochrome,
    // one sample a pixel, and then takes the a8 path.
    if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, face.renderMode) == 0)
        img = lcd && slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
                      slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO
                  ? argb_image(slot->bitmap, face.subpixels)
                  : a8_image(slot->bitmap);
    k.empty = img == nullptr;
    if (img) {
        *image = pixman_glyph_cache_insert(cache_, &face, glyph_key(index), -slot->bitmap_left,
                                           slot->bitmap_top, img);
        pixman_image_unref(img);
        k.empty = *image == nullptr;
    }
    return (face.glyphs[index] = k).advance;
}

// Adds up the same rounded advances that draw() moves by, so measured and drawn widths agree.
// Glyph images are rendered into the cache on the way.
int Fonts::text_width(const Font& f, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    // Without a face the width is estimated from the byte count: five bytes at the default 6
    // pixels give 30.
    if (!f.face)
        return f.aveCharWidth * static_cast<int>(utf8.size());
    std::string valid;
    utf8 = plat::utf8::valid_view(utf8, valid);
    Frozen frozen(cache_);
    int width = 0;
    const void* image = nullptr;
    for (const Run& run : runs(f, utf8))
        for (char32_t c : run.chars)
            width += glyph(*run.face, FT_Get_Char_Index(run.face->ft, c), &image);
    return width;
}

void Fonts::draw(pixman_image_t* dest, pixman_image_t* source, const Font& f, int x, int baseline,
                 std::string_view utf8) {
    if (!f.face || utf8.empty())
        return;
    std::string valid;
    utf8 = plat::utf8::valid_view(utf8, valid);
    // Lasts to the end of the method, because the collected glyphs point into the cache until they
    // are composited.
    Frozen frozen(cache_);
    std::vector<pixman_glyph_t> glyphs;
    for (const Run& run : runs(f, utf8)) {
        glyphs.clear();
        for (char32_t c : run.chars) {
            const void* image = nullptr;
            // x serves as the pen and carries on from run to run. It moves for glyphs without an
            // image too, which is how a space makes its gap.
            int advance = glyph(*run.face, FT_Get_Char_Index(run.face->ft, c), &image);
            if (image)
                glyphs.push_back({x, baseline, image});
            x += advance;
        }
        if (glyphs.empty())
            continue;
        pixman_box32_t box{};
        // The box bounds the run's glyph images in dest coordinates and sets the size of the mask.
        pixman_glyph_get_extents(cache_, static_cast<int>(glyphs.size()), glyphs.data(), &box);
        pixman_format_code_t mask =
            run.face->subpixels != FC_RGBA_NONE ? PIXMAN_a8r8g8b8 : PIXMAN_a8;
        // Mask and destination start at the same corner, so glyph positions count as dest
        // coordinates. Overlapping glyphs of a run meet in the mask first, and the source is then
        // applied once.
        pixman_composite_glyphs(PIXMAN_OP_OVER, source, dest, mask, 0, 0, box.x1, box.y1, box.x1,
                                box.y1, box.x2 - box.x1, box.y2 - box.y1, cache_,
                                static_cast<int>(glyphs.size()), glyphs.data());
    }
}

} // namespace plat::canvas
