// SPDX-License-Identifier: MIT
#include "x11/font_libs.h"

#include <dlfcn.h>

#include <type_traits>

namespace plat::x11 {

bool load_font_libs(FontLibs& into, const char* xftLibrary, const char* fontconfigLibrary) {
    into = FontLibs{};
    // Never closed: fonts opened through them live until the display closes,
    // and FreeType and fontconfig keep state the process may still reach.
    void* xft = dlopen(xftLibrary, RTLD_NOW | RTLD_GLOBAL);
    void* fontconfig = xft ? dlopen(fontconfigLibrary, RTLD_NOW | RTLD_GLOBAL) : nullptr;
    if (!fontconfig)
        return false;
    FontLibs found;
    bool all = true;
    // A function the library has, bound as a linked call would be: to the
    // first definition in the process (a preloaded one first, as with any
    // linked library).
    auto find = [&](auto& slot, const char* name) {
        void* own = dlsym(name[0] == 'X' ? xft : fontconfig, name);
        void* symbol = own ? dlsym(RTLD_DEFAULT, name) : nullptr;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
        all = all && symbol != nullptr;
    };
#define PLAT_FONT_FIND(name) find(found.name, #name);
    PLAT_FONT_FUNCTIONS(PLAT_FONT_FIND)
#undef PLAT_FONT_FIND
    if (all)
        into = found;
    return all;
}

const FontLibs* font_libs() {
    static FontLibs libs;
    static const bool loaded = load_font_libs(libs, "libXft.so.2", "libfontconfig.so.1");
    return loaded ? &libs : nullptr;
}

} // namespace plat::x11
