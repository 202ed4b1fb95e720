// SPDX-License-Identifier: MIT
// The font libraries, Xft and fontconfig (with FreeType behind them), are
// loaded when the fonts open, after the first frame, instead of with the
// executable: nothing before the first frame needs them, and loading them at
// exec costs every start-up their mapping and relocations. Every Xft and
// fontconfig function the X11 backend calls is in the list below and is called
// through the table; the headers give the types only. Loaded once, kept for
// the process's life.
#pragma once

#include <X11/Xft/Xft.h>

namespace plat::x11 {

#define PLAT_FONT_FUNCTIONS(X)                                                                     \
    X(FcInit)                                                                                      \
    X(FcPatternCreate)                                                                             \
    X(FcPatternDestroy)                                                                            \
    X(FcPatternAddString)                                                                          \
    X(FcPatternAddBool)                                                                            \
    X(FcPatternAddDouble)                                                                          \
    X(FcPatternGetString)                                                                          \
    X(FcPatternGetCharSet)                                                                         \
    X(FcCharSetHasChar)                                                                            \
    X(FcConfigSubstitute)                                                                          \
    X(FcDefaultSubstitute)                                                                         \
    X(FcFontMatch)                                                                                 \
    X(FcFontSort)                                                                                  \
    X(FcFontSetDestroy)                                                                            \
    X(FcFontRenderPrepare)                                                                         \
    X(XftDefaultSubstitute)                                                                        \
    X(XftFontOpenPattern)                                                                          \
    X(XftFontClose)                                                                                \
    X(XftCharExists)                                                                               \
    X(XftTextExtentsUtf8)                                                                          \
    X(XftDrawCreate)                                                                               \
    X(XftDrawDestroy)                                                                              \
    X(XftDrawStringUtf8)                                                                           \
    X(XftColorAllocValue)                                                                          \
    X(XftColorFree)

struct FontLibs {
#define PLAT_FONT_FIELD(name) decltype(&::name) name = nullptr;
    PLAT_FONT_FUNCTIONS(PLAT_FONT_FIELD)
#undef PLAT_FONT_FIELD
};

// Loads the two libraries by these names and finds every function of the
// list: all of them, or none (into is left empty).
bool load_font_libs(FontLibs& into, const char* xftLibrary, const char* fontconfigLibrary);
// The process's table, loaded at the first call; null if the libraries
// cannot be loaded (then there are no fonts: text is not drawn).
const FontLibs* font_libs();
// The table where a font exists (so the libraries were loaded).
inline const FontLibs& lib() {
    return *font_libs();
}

} // namespace plat::x11
