// SPDX-License-Identifier: MIT
// Text: the DPI from the X resources, a face that does not exist falling back
// to a sans font that does, mnemonics, line breaking, and dialogs and boxes
// on a system with no fonts at all (in a copy of this program).
#include "ui_fixture.h"

#include "Resource.h"
#include "internal.h"
#include "process.h"
#include "ui/ui.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace uitest {
namespace {

using plat::ui::Font;

TEST(Text, DpiComesFromXftDpiInTheResources) {
    struct Case {
        const char* resources;
        double dpi;
    };
    const Case cases[] = {
        {"Xft.dpi: 120\n", 120},
        {"Xft.antialias: 1\nXft.dpi:\t192\n", 192},
        {"*dpi: 144\n", 144},
        {"Xft.dpi: abc\n", 0},
        {"Xft.dpi: 0\n", 0},
        {"Xft.dpi: 1e9\n", 0},
        {"Xcursor.size: 24\n", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ui::dpi_from_resources(c.resources), c.dpi)
            << (c.resources ? c.resources : "(null)");
    // The test server sets no Xft.dpi.
    EXPECT_EQ(plat::ui::display_dpi(), 96);
}

TEST(Text, MissingFaceFallsBackToAnExistingSansFont) {
    const Font& f = plat::ui::font("MS Sans Serif", 8);
    ASSERT_NE(f.xft, nullptr);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(f.xft->pattern, FC_FILE, 0, &file), FcResultMatch);
    EXPECT_TRUE(std::filesystem::exists(reinterpret_cast<const char*>(file))) << file;
    double pixels = 0;
    ASSERT_EQ(FcPatternGetDouble(f.xft->pattern, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
    EXPECT_NEAR(pixels, 8 * 96 / 72.0, 0.01) << "8 points at 96 DPI";
    EXPECT_GE(f.aveCharWidth, 4);
    EXPECT_LE(f.aveCharWidth, 9);
    EXPECT_GE(f.height(), 9);
    EXPECT_LE(f.height(), 18);
    EXPECT_GT(plat::ui::font("MS Sans Serif", 16).height(), f.height());
    EXPECT_EQ(&plat::ui::default_dialog_font(), &f) << "one font object per face and size";
}

TEST(Text, LabelsMarkTheirMnemonic) {
    struct Case {
        const char* raw;
        const char* text;
        size_t at;
        char32_t key;
    };
    const Case cases[] = {
        {"&File", "File", 0, U'f'},
        {"E&xit", "Exit", 1, U'x'},
        {"&About Vantric4...", "About Vantric4...", 0, U'a'},
        {"A && B", "A & B", std::string::npos, 0},
        {"end&", "end&", std::string::npos, 0},
        {"&\xC3\x96l", "\xC3\x96l", 0, U'\u00F6'},
    };
    for (const Case& c : cases) {
        plat::ui::Label l = plat::ui::parse_label(c.raw);
        EXPECT_EQ(l.text, c.text) << c.raw;
        EXPECT_EQ(l.mnemonicAt, c.at) << c.raw;
        EXPECT_EQ(l.key, c.key) << c.raw;
    }
    EXPECT_EQ(plat::ui::parse_label("&File", false).text, "&File") << "SS_NOPREFIX";
}

TEST(Text, LinesBreakAtSpacesAndInsideTooLongWords) {
    Font fixed; // no Xft font: every byte is aveCharWidth (6) pixels wide
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 7 * 6, {"one two", "three"}},
        {"one two three", 100 * 6, {"one two three"}},
        {"a\nb", 100, {"a", "b"}},
        {"abcdefghij", 4 * 6, {"abcd", "efgh", "ij"}},
        {"word  word", 4 * 6, {"word", "word"}},
        {"", 100, {""}},
        {"x", 1, {"x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ui::wrap_text(fixed, c.text, c.width), c.lines) << c.text;
}

std::string SelfPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

TEST(Text, DialogsAndBoxesWorkWithNoFontsAtAll) {
    std::string conf = testing::TempDir() + "ui_no_fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    testsupport::ChildResult r =
        testsupport::RunChild({SelfPath(), "--gtest_filter=NoFontsChild.*"},
                              {{"VANTRIC_TEST_ON_DISPLAY", "1"},
                               {"FONTCONFIG_FILE", conf},
                               {"FONTCONFIG_PATH", std::nullopt}},
                              std::chrono::seconds(60));
    EXPECT_TRUE(r.exited) << "signal " << r.signal << (r.timedOut ? " (timed out)" : "");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    std::filesystem::remove(conf);
}

TEST(NoFontsChild, Run) {
    if (!std::getenv("VANTRIC_TEST_ON_DISPLAY"))
        GTEST_SKIP() << "runs in a child of DialogsAndBoxesWorkWithNoFontsAtAll";
    EXPECT_EQ(plat::ui::default_dialog_font().xft, nullptr) << "fonts were found after all";
    Owner owner;
    {
        Watchdog dog(std::chrono::seconds(30), "a box with no fonts");
        Driver driver([](testsupport::XDriver& x) {
            if (x.waitForTitle("No fonts", std::chrono::seconds(10)))
                x.tap("Return");
        });
        EXPECT_EQ(MessageBox(owner.hwnd(), "text", "No fonts", MB_OK), IDOK);
    }
    {
        Watchdog dog(std::chrono::seconds(30), "the About box with no fonts");
        Driver driver([](testsupport::XDriver& x) {
            if (x.waitForTitle("About Vantric4", std::chrono::seconds(10)))
                x.tap("Escape");
        });
        EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_ABOUTBOX), owner.hwnd(), nullptr, 0),
                  IDCANCEL);
    }
}

} // namespace
} // namespace uitest
