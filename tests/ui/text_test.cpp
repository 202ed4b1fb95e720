// SPDX-License-Identifier: MIT
// Text: the DPI from the X resources, a face that does not exist falling back
// to a sans font that does, mnemonics, line breaking, and dialogs and boxes
// on a system with no fonts at all (in a copy of this program).
#include "ui_fixture.h"

#include "Resource.h"
#include "internal.h"
#include "process.h"
#include "ui/ui.h"
#include "x11/font_libs.h"
#include "x11/fonts.h"
#include "x11/x11.h"
#include "x11/painter.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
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
        EXPECT_EQ(plat::x11::dpi_from_resources(c.resources), c.dpi)
            << (c.resources ? c.resources : "(null)");
    // The test server sets no Xft.dpi.
    EXPECT_EQ(plat::x11::display_dpi(), 96);
}

TEST(Text, MissingFaceFallsBackToAnExistingSansFont) {
    const Font& f = plat::ui::font("MS Sans Serif", 8);
    ASSERT_NE(plat::x11::xft_of(f), nullptr);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(plat::x11::xft_of(f)->pattern, FC_FILE, 0, &file), FcResultMatch);
    EXPECT_TRUE(std::filesystem::exists(reinterpret_cast<const char*>(file))) << file;
    double pixels = 0;
    ASSERT_EQ(FcPatternGetDouble(plat::x11::xft_of(f)->pattern, FC_PIXEL_SIZE, 0, &pixels),
              FcResultMatch);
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

// The height estimated for the first frame is the one Xft gives the font,
// at every DPI and the sizes dialogs and menus use.
TEST(Text, StartUpHeightEstimateIsTheRealHeight) {
    Display* d = plat::x11::display();
    for (double dpi : {72.0, 96.0, 120.0, 144.0, 168.0, 192.0, 288.0})
        for (int points : {6, 8, 9, 10, 12, 24}) {
            double pixels = points * dpi / 72.0;
            XftFont* real = XftFontOpen(d, DefaultScreen(d), XFT_FAMILY, XftTypeString,
                                        "MS Sans Serif", XFT_FAMILY, XftTypeString, "sans-serif",
                                        XFT_PIXEL_SIZE, XftTypeDouble, pixels, nullptr);
            ASSERT_NE(real, nullptr);
            EXPECT_EQ(plat::ui::estimated_height(pixels), real->ascent + real->descent)
                << points << " points at " << dpi << " DPI";
            XftFontClose(d, real);
        }
}

// Xft sums advances in 16 bits: at the largest size accepted, long text
// must still measure as the sum of its characters.
TEST(Text, LongTextAtTheLargestSizeDoesNotWrap) {
    const Font& f = plat::ui::font("MS Sans Serif", 200);
    ASSERT_NE(plat::x11::xft_of(f), nullptr);
    for (char c : {'W', 'm', 'i'}) {
        int one = plat::ui::text_width(f, std::string(1, c));
        ASSERT_GT(one, 50) << c;
        EXPECT_EQ(plat::ui::text_width(f, std::string(1500, c)), 1500 * one) << c;
    }
}

// The font libraries load whole or not at all: a library without Xft's
// functions, or a missing one, leaves no half-filled table to call through.
TEST(Text, FontLibrariesLoadWholeOrNotAtAll) {
    plat::x11::FontLibs libs;
    auto count = [&] {
        int found = 0;
#define COUNT_FOUND(name) found += libs.name != nullptr;
        PLAT_FONT_FUNCTIONS(COUNT_FOUND)
#undef COUNT_FOUND
        return found;
    };
    ASSERT_TRUE(plat::x11::load_font_libs(libs, "libXft.so.2", "libfontconfig.so.1"));
#define ONE(name) +1
    const int all = 0 PLAT_FONT_FUNCTIONS(ONE);
#undef ONE
    EXPECT_EQ(count(), all);
    EXPECT_FALSE(plat::x11::load_font_libs(libs, "libX11.so.6", "libfontconfig.so.1"));
    EXPECT_EQ(count(), 0);
    ASSERT_TRUE(plat::x11::load_font_libs(libs, "libXft.so.2", "libfontconfig.so.1"));
    EXPECT_EQ(count(), all);
    EXPECT_FALSE(plat::x11::load_font_libs(libs, "libXft.so.2", "libvantric-missing.so.1"));
    EXPECT_EQ(count(), 0);
    EXPECT_NE(plat::x11::font_libs(), nullptr);
}

// A character the face lacks comes from the first font of fontconfig's list
// that has it; text the face covers stays one piece in one font.
TEST(Text, CharactersTheFaceLacksComeFromAFontThatHasThem) {
    const Font& f = plat::ui::default_dialog_font();
    ASSERT_NE(plat::x11::xft_of(f), nullptr);
    Display* d = plat::x11::display();
    const char kHan[] = "\xE4\xB8\xAD"; // U+4E2D
    ASSERT_FALSE(XftCharExists(d, plat::x11::xft_of(f), 0x4E2D))
        << "the test needs a face without it";
    auto plain = plat::x11::text_runs(f, "Open file");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].xft, plat::x11::xft_of(f));
    const std::string text = std::string("ab") + kHan + kHan + "c";
    auto mixed = plat::x11::text_runs(f, text);
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].text, "ab");
    EXPECT_EQ(mixed[1].text, std::string(kHan) + kHan);
    EXPECT_EQ(mixed[2].text, "c");
    EXPECT_EQ(mixed[0].xft, plat::x11::xft_of(f));
    EXPECT_EQ(mixed[2].xft, plat::x11::xft_of(f));
    XftFont* han = mixed[1].xft;
    ASSERT_NE(han, plat::x11::xft_of(f));
    EXPECT_TRUE(XftCharExists(d, han, 0x4E2D));

    // Drawn: the same pixels as the covering font draws itself, not the box
    // the face has for a missing character.
    Owner owner(100, 100, 300, 200);
    RECT client{};
    GetClientRect(owner.hwnd(), &client);
    const int width = 3 * plat::ui::text_width(f, kHan), height = 2 * f.height();
    {
        plat::x11::XPainter p(owner.xwin());
        ASSERT_TRUE(p.ok());
        p.fill({0, 0, client.right, client.bottom}, RGB(255, 255, 255));
        p.text(f, 10, 10, std::string("x") + kHan, RGB(0, 0, 0));
        p.text(f, 10, 10 + height, "x", RGB(0, 0, 0));
        XWindowAttributes a{};
        XGetWindowAttributes(d, owner.xwin(), &a);
        XftDraw* draw = XftDrawCreate(d, owner.xwin(), a.visual, a.colormap);
        XftColor black{};
        XRenderColor rc{0, 0, 0, 0xFFFF};
        XftColorAllocValue(d, a.visual, a.colormap, &rc, &black);
        const FcChar32 c = 0x4E2D;
        int x = 10 + plat::ui::text_width(f, "x");
        XftDrawString32(draw, &black, han, x, 10 + height + f.ascent, &c, 1);
        XftColorFree(d, a.visual, a.colormap, &black);
        XftDrawDestroy(draw);
        XSync(d, False);
    }
    testsupport::XDriver x(std::getenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    testsupport::XRect w = x.geometry(owner.xwin());
    auto ours = x.grab({w.x + 10, w.y + 10, width, height});
    auto reference = x.grab({w.x + 10, w.y + 10 + height, width, height});
    EXPECT_EQ(ours, reference);
    EXPECT_GT(std::count_if(ours.begin(), ours.end(), [](std::uint32_t p) { return p < 0x808080; }),
              10)
        << "ink";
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

// The first frame needs no font: the bar's height is estimated, its titles
// wait for the first paint of a window without children. When the real font
// is higher or lower (here fontconfig is set to make every font half as
// large again as asked), the frame is laid out again.
TEST(Text, BarIsReLaidWhenTheOpenedFontDiffersFromTheEstimate) {
    std::string conf = testing::TempDir() + "ui_larger_fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                           "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                           "<match target=\"pattern\"><edit name=\"pixelsize\" mode=\"assign\">"
                           "<times><name>pixelsize</name><double>1.5</double></times>"
                           "</edit></match>\n</fontconfig>\n";
    testsupport::ChildResult r = testsupport::RunChild(
        {SelfPath(), "--gtest_filter=OtherFontChild.*"},
        {{"UI_TEST_ON_DISPLAY", "1"}, {"FONTCONFIG_FILE", conf}}, std::chrono::seconds(60));
    EXPECT_TRUE(r.exited) << "signal " << r.signal << (r.timedOut ? " (timed out)" : "");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    std::filesystem::remove(conf);
}

TEST(OtherFontChild, Run) {
    if (!std::getenv("UI_TEST_ON_DISPLAY"))
        GTEST_SKIP() << "runs in a child of BarIsReLaidWhenTheOpenedFontDiffersFromTheEstimate";
    Owner owner(100, 100, 400, 300); // no children: its paint stands for the view's
    ASSERT_FALSE(plat::ui::fonts_open()) << "a window with no menu bar opened fonts";
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(SetMenu(owner.hwnd(), menu));
    const int estimated = plat::menu_bar_height(owner.hwnd());
    ASSERT_FALSE(plat::ui::fonts_open()) << "the bar's height took fontconfig";
    owner.reset();
    ASSERT_TRUE(testsupport::XDriver::waitUntil([] {
        Pump();
        return plat::ui::fonts_open();
    })) << "the fonts never opened after the first paint";
    const int real = plat::ui::default_dialog_font().height() + 8;
    ASSERT_NE(real, estimated) << "the font has the estimated height: no relayout";
    EXPECT_EQ(plat::menu_bar_height(owner.hwnd()), real);
    Pump();
    RECT window{}, client{};
    GetWindowRect(owner.hwnd(), &window);
    GetClientRect(owner.hwnd(), &client);
    EXPECT_EQ(client.bottom, window.bottom - window.top - real);
    EXPECT_GE(owner.count(WM_SIZE), 1) << "not laid out again";
    EXPECT_GE(owner.count(WM_PAINT), 2) << "first frame, then the one at the new size";
}

TEST(NoFontsChild, Run) {
    if (!std::getenv("VANTRIC_TEST_ON_DISPLAY"))
        GTEST_SKIP() << "runs in a child of DialogsAndBoxesWorkWithNoFontsAtAll";
    EXPECT_EQ(plat::x11::xft_of(plat::ui::default_dialog_font()), nullptr)
        << "fonts were found after all";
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
