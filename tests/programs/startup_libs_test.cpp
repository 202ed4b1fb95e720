// SPDX-License-Identifier: MIT
// What the programs load at start: the dynamic loader's list for each real
// executable holds no font, glyph or software-raster library, and nothing of
// Wayland's. Those come after the first frame (Xft and fontconfig, dlopen'd)
// or only on Wayland (FreeType, pixman, wayland-client, EGL and xkbcommon in
// the Wayland backend's module, dlopen'd when the layer chooses Wayland), and
// nothing of ATK, GLib or D-Bus (the accessibility module, after the first
// frame, where a session bus is).
#include <gtest/gtest.h>

#include "process.h"

namespace {

TEST(StartUp, ProgramsLoadNoFontOrRasterLibrary) {
    for (const char* exe : {VANTRIC4_EXE, VANTRIC2_EXE}) {
        SCOPED_TRACE(exe);
        // The loader lists what it maps and stops before the program runs.
        testsupport::Child child({exe}, {{"LD_TRACE_LOADED_OBJECTS", "1"}});
        testsupport::ChildResult r = child.wait(std::chrono::seconds(20));
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        ASSERT_NE(r.out.find("libX11.so"), std::string::npos) << r.out;
        for (const char* lib :
             {"libfreetype", "libpixman", "libfontconfig", "libXft", "libwayland", "libEGL",
              "libxkbcommon", "vantric-wayland", "vantric-a11y", "libatk", "libglib", "libdbus"})
            EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " in\n" << r.out;
    }
}

} // namespace
