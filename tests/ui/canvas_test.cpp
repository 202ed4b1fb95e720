// SPDX-License-Identifier: MIT
// The software painter (platform/canvas) beside the X11 Painter on Xvfb:
// the same drawing through both, the X window read back with XGetImage and
// compared with the canvas pixel for pixel. Each operation alone, text in
// the menu and dialog fonts, and the whole About box and an open menu, whose
// Painter calls are recorded (x11/paint_record.h) and replayed on a canvas.
#include "ui_fixture.h"

#include "Resource.h"
#include "canvas.h"
#include "internal.h"
#include "x11/x11.h"
#include "res/parsed.h"
#include "ui/ui.h"
#include "x11/fonts.h"
#include "x11/paint_record.h"
#include "x11/painter.h"

#include <X11/Xutil.h>
#include <fontconfig/fontconfig.h>

#include <sstream>

namespace uitest {
namespace {

namespace canvas = plat::canvas;
using plat::x11::PaintCall;

// Runs one drawing through two painters and counts the pixels that differ. The single-operation
// tests hand the same lambda to a PainterTarget on a Sheet window and to a CanvasTarget in memory,
// then compare Sheet::read with the canvas. The About box and menu tests let the layer paint real
// windows while a Recorder collects the calls, grab the screen from a second thread, and have
// Replay repeat the calls on a canvas. Recording must begin before the painting of interest and
// stop before the grab. Fonts are shared between tests, so it matters when a size is first opened.
constexpr char kFace[] = "MS Sans Serif"; // the menu font and the About box's font

// How two pictures of one area differ.
struct Diff {
    // total counts the pixels compared, and maxChannel is the largest gap in a single colour
    // channel, 0 to 255.
    int pixels = 0, maxChannel = 0, total = 0;
    // Starts inside out, so the first differing pixel sets all four edges through min and max. The
    // edges are inclusive here, unlike the right and bottom of the areas passed to Compare.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN}; // of the differing pixels
    std::string describe() const {
        std::ostringstream s;
        // The 100.0 forces floating division, and max(total, 1) keeps an empty area from dividing
        // zero by zero. For example, 80 differing pixels of 8000 print as 1%.
        s << pixels << " of " << total << " pixels differ (" << 100.0 * pixels / std::max(total, 1)
          << "%), max channel difference " << maxChannel;
        // Without a differing pixel the box still holds its INT_MAX and INT_MIN start values,
        // which would be noise in the message.
        if (pixels)
            s << ", within x " << box.left << ".." << box.right << " y " << box.top << ".."
              << box.bottom;
        return s.str();
    }
};

// `shown` is the area's pixels (0xRRGGBB, rows top down); the canvas is
// compared at the same place.
Diff Compare(const std::vector<std::uint32_t>& shown, const canvas::Canvas& c, const RECT& area) {
    Diff d;
    // Row length of `shown`, which holds just the area, so indices count from the area's corner
    // and not from the canvas's.
    const LONG width = area.right - area.left;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            ++d.total;
            // Row-major index: in an area 200 wide with its corner at 0, 0, the pixel x 5, y 2 is
            // entry 2 * 200 + 5 = 405.
            size_t i = static_cast<size_t>((y - area.top) * width + (x - area.left));
            // A grab that came back short or empty must not pass as black. The filler has a bit
            // set above the 24 colour bits, so it differs from any 0xRRGGBB value.
            std::uint32_t a = i < shown.size() ? shown[i] : 0xFF000000;
            std::uint32_t b = c.pixel(static_cast<int>(x), static_cast<int>(y));
            if (a == b)
                continue;
            ++d.pixels;
            // Blue, green and red in turn. The top byte is left out, so a missing pixel over a
            // black one counts in `pixels` but adds a channel difference of 0.
            for (int shift : {0, 8, 16})
                d.maxChannel =
                    std::max(d.maxChannel, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                    static_cast<int>((b >> shift) & 0xFF)));
            // Widens the box to take in x, y. A lone difference at 7, 9 gives 7..7 and 9..9.
            d.box = {std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x),
                     std::max(d.box.bottom, y)};
        }
    return d;
}

// One drawing surface of the comparison: the same operations by both painters.
class Target {
public:
    virtual ~Target() = default;
    virtual void fill(const RECT& r, COLORREF c) = 0;
    virtual void frame(const RECT& r, COLORREF c) = 0;
    virtual void bevel(const RECT& r, bool raised) = 0;
    virtual void dotted_frame(const RECT& r, COLORREF c) = 0;
    // `top` is the upper edge of the text and not its baseline; `s` is drawn as it stands,
    // ampersands included.
    virtual void text(int points, int x, int top, const std::string& s, COLORREF c) = 0;
    // `raw` still has its ampersand markers. Each target parses it with parse_label, so both
    // painters get the same text and the same mnemonic position.
    virtual void label(int points, int x, int top, const std::string& raw, COLORREF c) = 0;
    virtual void image(int x, int y, const res::IconImage& image, COLORREF background) = 0;
};

// Forwards to the layer's X painter on one window. The tests keep it in a block of its own that
// closes before the window is read back.
class PainterTarget : public Target {
public:
    explicit PainterTarget(::Window win) : p_(win) {}
    void fill(const RECT& r, COLORREF c) override { p_.fill(r, c); }
    void frame(const RECT& r, COLORREF c) override { p_.frame(r, c); }
    void bevel(const RECT& r, bool raised) override { p_.bevel(r, raised); }
    void dotted_frame(const RECT& r, COLORREF c) override { p_.dotted_frame(r, c); }
    void text(int points, int x, int top, const std::string& s, COLORREF c) override {
        // Looks the font up by face and size at each call, so a font rule in force at the first
        // use of a size decides how that size looks.
        p_.text(plat::ui::font(kFace, points), x, top, s, c);
    }
    void label(int points, int x, int top, const std::string& raw, COLORREF c) override {
        p_.label(plat::ui::font(kFace, points), x, top, plat::ui::parse_label(raw), c);
    }
    void image(int x, int y, const res::IconImage& image, COLORREF background) override {
        p_.image(x, y, image, background);
    }

private:
    plat::x11::XPainter p_;
};

// Holds references only, so the canvas and the font set have to outlive it.
class CanvasTarget : public Target {
public:
    CanvasTarget(canvas::Canvas& c, canvas::Fonts& fonts) : c_(c), fonts_(fonts) {}
    void fill(const RECT& r, COLORREF c) override { c_.fill(r, c); }
    void frame(const RECT& r, COLORREF c) override { c_.frame(r, c); }
    void bevel(const RECT& r, bool raised) override { c_.bevel(r, raised); }
    void dotted_frame(const RECT& r, COLORREF c) override { c_.dotted_frame(r, c); }
    void text(int points, int x, int top, const std::string& s, COLORREF c) override {
        c_.text(fonts_.font(kFace, points), x, top, s, c);
    }
    void label(int points, int x, int top, const std::string& raw, COLORREF c) override {
        // The canvas takes the stripped text and the mnemonic as a start and length pair instead
        // of a Label, so the parsed parts are passed on one by one.
        plat::ui::Label l = plat::ui::parse_label(raw);
        c_.label(fonts_.font(kFace, points), x, top, l.text, {l.mnemonicAt, l.mnemonicLength}, c);
    }
    void image(int x, int y, const res::IconImage& image, COLORREF background) override {
        c_.image(x, y, image, background);
    }

private:
    canvas::Canvas& c_;
    canvas::Fonts& fonts_;
};

// One font set for the whole program, made at the first call because it needs the display's
// resolution. Fonts opened while a FontRule was alive stay in it afterwards, which is why the rule
// test builds a second set for its plain picture.
canvas::Fonts& Fonts() {
    static canvas::Fonts fonts({plat::x11::display_dpi(), FC_RGBA_UNKNOWN});
    return fonts;
}

// A window of our own on top of everything, for one drawing at a time.
class Sheet {
public:
    Sheet(int width, int height) : width_(width), height_(height) {
        Display* d = plat::x11::display();
        XSetWindowAttributes a{};
        // Override-redirect keeps a window manager from framing, moving or delaying the window, so
        // it appears at 0, 0 in the size asked for.
        a.override_redirect = True;
        win_ = XCreateWindow(d, RootWindow(d, plat::x11::screen()), 0, 0,
                             static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &a);
        // Raised, because XGetImage does not give dependable contents for the parts of a window
        // that others cover.
        XMapRaised(d, win_);
        // Waits until the server has created and mapped the window; drawing into an unmapped
        // window is lost.
        XSync(d, False);
    }
    ~Sheet() {
        XDestroyWindow(plat::x11::display(), win_);
        XSync(plat::x11::display(), False);
    }
    ::Window win() const { return win_; }
    // Returns height * width pixels, rows top down, in the order Compare indexes them, or an empty
    // vector if the image could not be fetched.
    std::vector<std::uint32_t> read() const {
        Display* d = plat::x11::display();
        // Gets the drawing requests still queued on this connection carried out before the picture
        // is taken.
        XSync(d, False);
        std::vector<std::uint32_t> out;
        // XGetImage needs the window mapped and the rectangle wholly on the screen. The largest
        // sheet here is 300 by 40 at the corner of the screen.
        XImage* img = XGetImage(d, win_, 0, 0, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!img)
            return out;
        // XGetPixel gives the raw pixel value. Reading it as 0xRRGGBB relies on a 24-bit visual
        // with red in the high byte, and the mask drops the padding bits above it.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                out.push_back(static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        return out;
    }

private:
    int width_, height_;
    ::Window win_ = 0;
};

// Loads the group on first use and returns its first image; the static group keeps the reference
// valid. A failed load marks the test as failed, yields an empty image so that the caller can go
// on, and is tried again at the next call.
const res::IconImage& Icon128() {
    static res::IconGroup group;
    if (group.images.empty()) {
        EXPECT_TRUE(res::load_icon_group(IDR_MAINFRAME, &group));
    }
    static res::IconImage none;
    return group.images.empty() ? none : group.images[0];
}

// The fonts both painters open for a face: the same size, metrics and widths.
TEST(Canvas, FontsMeasureAsTheX11Fonts) {
    // The same three sizes that the single-operation test draws with, so a mismatch in metrics
    // shows here before it shows as moved pixels there.
    for (int points : {8, 10, 12}) {
        SCOPED_TRACE(points);
        const plat::ui::Font& x = plat::ui::font(kFace, points);
        const canvas::Font& c = Fonts().font(kFace, points);
        // Both checks end the test at once: without an opened font on either side, the comparisons
        // below would say nothing about the painters.
        ASSERT_NE(plat::x11::xft_of(x), nullptr);
        ASSERT_NE(c.face, nullptr);
        EXPECT_EQ(c.ascent, x.ascent);
        EXPECT_EQ(c.descent, x.descent);
        EXPECT_EQ(c.aveCharWidth, x.aveCharWidth);
        // Plain ASCII, accented letters, characters that need a fallback font, and bytes that are
        // not UTF-8: 0xFF occurs nowhere in UTF-8, and 0xC3 is a lead byte with nothing after it.
        for (const char* s : {"File", "About Vantric4...", "Ångström café naïve", "Help 帮助 ok",
                              "\xff broken \xc3"})
            EXPECT_EQ(Fonts().text_width(c, s), plat::ui::text_width(x, s)) << s;
    }
}

// Each operation alone, and text in the layer's font at three sizes.
TEST(Canvas, EachOperationDrawsAsThePainter) {
    // The colours are asked for when the test runs, since they depend on the look that
    // Enable3dLook last set.
    const COLORREF face = GetSysColor(COLOR_BTNFACE), black = RGB(0, 0, 0);
    const COLORREF lit = GetSysColor(COLOR_HIGHLIGHT), litText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    struct Case {
        const char* name;
        // Called twice per case, first for the window and then for the canvas, so it must draw the
        // same both times and keep no state between calls.
        std::function<void(Target&)> draw;
    };
    const Case cases[] = {
        {"fill",
         [&](Target& t) {
             t.fill({3, 4, 50, 30}, RGB(12, 200, 99));
         }},
        {"fill outside",
         [&](Target& t) {
             // Starts left of and above the sheet and ends beyond its right edge at 200. Both
             // painters have to clip it to the top 8 rows.
             t.fill({-5, -5, 400, 8}, RGB(1, 2, 3));
         }},
        {"frame",
         [&](Target& t) {
             t.frame({2, 3, 61, 27}, black);
         }},
        {"bevel raised",
         [&](Target& t) {
             t.bevel({4, 4, 75, 27}, true);
         }},
        {"bevel sunken",
         [&](Target& t) {
             // The same rectangle as the raised case, so only the flag differs.
             t.bevel({4, 4, 75, 27}, false);
         }},
        {"dotted frame",
         [&](Target& t) {
             t.dotted_frame({5, 5, 70, 26}, black);
         }},
        {"Latin", [&](Target& t) { t.text(8, 4, 6, "About Vantric4...", black); }},
        {"accents", [&](Target& t) { t.text(8, 4, 6, "Ångström café naïve Ÿ", black); }},
        {"CJK fallback", [&](Target& t) { t.text(8, 4, 6, "Help 帮助 ok", black); }},
        {"broken bytes", [&](Target& t) { t.text(8, 4, 6, "a\xff b\xc3", black); }},
        {"10 points", [&](Target& t) { t.text(10, 4, 4, "Wavy fjord, 0123", black); }},
        {"12 points", [&](Target& t) { t.text(12, 4, 2, "Quorvel 4 ÄÖÜ 中", black); }},
        {"mnemonic label", [&](Target& t) { t.label(8, 4, 6, "E&xit  &&  &Ölfarbe", black); }},
        {"highlighted label",
         [&](Target& t) {
             // Text blended over the highlight colour: a painter that mixed glyph edges with the
             // usual face colour would show here.
             t.fill({0, 0, 200, 40}, lit);
             t.label(8, 4, 6, "&About Vantric4...", litText);
         }},
        {"text over text",
         [&](Target& t) {
             t.text(12, 4, 4, "Wavy", black);
             // Two pixels right and one down from the first word, so the antialiased edges fall on
             // pixels already drawn and must blend with those, not with the background.
             t.text(12, 6, 5, "Wavy", RGB(200, 30, 30));
         }},
        {"icon", [&](Target& t) { t.image(7, 3, Icon128(), face); }},
        {"icon cut by the edge", [&](Target& t) { t.image(180, 20, Icon128(), RGB(0, 0, 255)); }},
    };
    // The icon at x 180 reaches past the right edge at 200, so its remaining columns have to be
    // cut off alike by both painters.
    constexpr int kW = 200, kH = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and canvas for each case, so nothing drawn by one case can hide a fault in
        // the next.
        Sheet sheet(kW, kH);
        canvas::Canvas picture(kW, kH);
        CanvasTarget ct(picture, Fonts());
        {
            PainterTarget pt(sheet.win());
            // Covers the whole sheet first. The window has no background of its own, so its
            // starting contents are undefined and would not match the canvas.
            pt.fill({0, 0, kW, kH}, face);
            c.draw(pt);
        }
        ct.fill({0, 0, kW, kH}, face);
        c.draw(ct);
        auto shown = sheet.read();
        // 200 * 40 = 8000 pixels. A failed grab ends the test here instead of being reported as
        // 8000 wrong pixels.
        ASSERT_EQ(shown.size(), size_t{kW * kH});
        Diff d = Compare(shown, picture, {0, 0, kW, kH});
        EXPECT_EQ(d.pixels, 0) << d.describe();
    }
}

// One fontconfig rule on top of the system's configuration, while it lives:
// it edits every matched font, so it reaches both painters alike.
class FontRule {
public:
    // Takes a reference to the current configuration before replacing it, so that the destructor
    // can put the same one back.
    explicit FontRule(const std::string& edit) : old_(FcConfigReference(nullptr)) {
        // The system's file is included first and the rule follows it, so the rule's assignments
        // come last and win. A missing system file is an error and makes ok() false.
        std::string xml = "<?xml version='1.0'?><fontconfig>"
                          "<include ignore_missing='no'>/etc/fonts/fonts.conf</include>"
                          "<match target='font'>" +
                          edit + "</match></fontconfig>";
        FcConfig* c = FcConfigCreate();
        // The chain stops at the first step that fails, and c becomes current only when all before
        // it worked. After a failure the system's configuration is still in force.
        ok_ = c &&
              FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                             FcTrue) &&
              FcConfigBuildFonts(c) && FcConfigSetCurrent(c); // the current config holds c
        // Drops the reference from FcConfigCreate. If c became current, fontconfig's own reference
        // keeps it alive; if not, this frees it.
        if (c)
            FcConfigDestroy(c);
    }
    ~FontRule() {
        // Makes the old configuration current before giving up our reference to it; the other
        // order could free it while it is still needed.
        FcConfigSetCurrent(old_);
        FcConfigDestroy(old_);
    }
    // A copy would release old_ a second time.
    FontRule(const FontRule&) = delete;
    FontRule& operator=(const FontRule&) = delete;
    bool ok() const { return ok_; }

private:
    FcConfig* old_;
    bool ok_ = false;
};

// The rendering choices a matched pattern carries, as FreeType load flags
// and synthesis: each case a rule and a size no other test opens, so both
// painters open new fonts under it.
TEST(Canvas, RenderingChoicesOfThePatternDrawAsThePainter) {
    struct Case {
        const char* name;
        std::string edit;
        // The cases use 9, 11 and 13 to 22, clear of the 8, 10 and 12 used elsewhere. A new case
        // needs a size of its own, or it would get a font opened under another rule.
        int points;
        bool differs = true; // from the system's choice (slight hinting, antialiased)
    };
    // `value` goes in unchanged, so it must already be a typed fontconfig element such as a const,
    // a bool or a matrix. The results can be joined to put several edits in one rule.
    auto assign = [](const char* element, const std::string& value) {
        return std::string("<edit name='") + element + "' mode='assign'>" + value + "</edit>";
    };
    const std::string full = assign("hintstyle", "<const>hintfull</const>");
    // The slant matrix maps x to x + 0.2 * y, so a point 10 pixels above the baseline moves 2
    // pixels to the right. Medium hinting is the one case expected to look like the system's
    // choice.
    const Case cases[] = {
        {"full hinting", full, 9},
        {"medium hinting (drawn as slight)", assign("hintstyle", "<const>hintmedium</const>"), 11,
         false},
        {"hint style none", assign("hintstyle", "<const>hintnone</const>"), 13},
        {"no hinting", assign("hinting", "<bool>false</bool>"), 14},
        {"no antialiasing", assign("antialias", "<bool>false</bool>"), 15},
        {"autohinter over full hinting", full + assign("autohint", "<bool>true</bool>"), 16},
        {"emboldened", assign("embolden", "<bool>true</bool>"), 17},
        {"slanted",
         assign("matrix", "<matrix><double>1</double><double>0.2</double><double>0</double>"
                          "<double>1</double></matrix>"),
         18},
        {"subpixels RGB", assign("rgba", "<const>rgb</const>"), 19},
        {"subpixels BGR, full hinting", full + assign("rgba", "<const>bgr</const>"), 20},
        {"subpixels down, light LCD filter",
         assign("rgba", "<const>vrgb</const>") + assign("lcdfilter", "<const>lcdlight</const>"),
         21},
        {"subpixels RGB, no LCD filter",
         assign("rgba", "<const>rgb</const>") + assign("lcdfilter", "<const>lcdnone</const>"), 22},
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE), black = RGB(0, 0, 0);
    constexpr int kW = 300, kH = 40;
    const char* const kText = "Wavy fjord ÄÖ 0123";
    // The fonts both sides keep for the other tests open before any rule:
    // the layer opens its default font with the first font asked for.
    for (int points : {8, 10, 12})
        EXPECT_EQ(Fonts().font(kFace, points).ascent, plat::ui::font(kFace, points).ascent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(kW, kH);
        // Declared outside the rule's block because the picture is compared once more after the
        // rule is gone.
        std::vector<std::uint32_t> shown;
        {
            // Must be in force before either side first asks for this size; the width check below
            // is what opens both fonts.
            FontRule rule(c.edit);
            ASSERT_TRUE(rule.ok());
            EXPECT_EQ(Fonts().text_width(Fonts().font(kFace, c.points), kText),
                      plat::ui::text_width(plat::ui::font(kFace, c.points), kText));
            canvas::Canvas picture(kW, kH);
            CanvasTarget ct(picture, Fonts());
            auto draw = [&](Target& t) {
                t.fill({0, 0, kW, kH}, face);
                t.text(c.points, 3, 2, kText, black);
            };
            {
                PainterTarget pt(sheet.win());
                draw(pt);
            }
            draw(ct);
            shown = sheet.read();
            Diff d = Compare(shown, picture, {0, 0, kW, kH});
            EXPECT_EQ(d.pixels, 0) << d.describe();
        }
        // Whether the rule made a difference: without it the same size draws otherwise.
        canvas::Fonts plain({plat::x11::display_dpi(), FC_RGBA_UNKNOWN});
        canvas::Canvas usual(kW, kH);
        usual.fill({0, 0, kW, kH}, face);
        usual.text(plain.font(kFace, c.points), 3, 2, kText, black);
        // Guards against a rule without effect: both painters would then agree on the usual
        // picture, and the check above would pass without testing the rendering choice.
        EXPECT_EQ(Compare(shown, usual, {0, 0, kW, kH}).pixels > 0, c.differs);
    }
}

// A Painter call recorded for replay, with where its window was.
struct Recorded {
    PaintCall call;
    // A copy of the image the call pointed to, empty for calls without one. Replay draws from this
    // and not from call.image.
    res::IconImage image;
    // Where the window was at the time of the call, since it may have moved or been destroyed
    // before the replay.
    RECT window{}; // root coordinates
};

// Records the Painter's calls (with their windows' places) until stopped.
class Recorder {
public:
    Recorder() {
        // The sink captures `this`, so the Recorder must stay where it is until its destructor has
        // removed the sink.
        plat::x11::set_paint_sink([this](const PaintCall& c) {
            if (stopped)
                return;
            Recorded r{c, c.image ? *c.image : res::IconImage{}, {}};
            // The pointer belongs to the painter's caller and may not outlast the call, so it is
            // cleared once the image has been copied.
            r.call.image = nullptr;
            Display* d = plat::x11::display();
            ::Window child = 0, root = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            int rx = 0, ry = 0;
            // Finds the window's corner in root coordinates. Xlib requires the child argument, but
            // its result is not used.
            XTranslateCoordinates(d, c.win, RootWindow(d, plat::x11::screen()), 0, 0, &rx, &ry,
                                  &child);
            int gx = 0, gy = 0; // the window's own geometry: only its size is used
            XGetGeometry(d, c.win, &root, &gx, &gy, &w, &h, &border, &depth);
            // A window at 100, 120 of size 200 by 50 becomes 100, 120, 300, 170, with right and
            // bottom exclusive.
            r.window = {rx, ry, rx + static_cast<LONG>(w), ry + static_cast<LONG>(h)};
            calls.push_back(std::move(r));
        });
    }
    ~Recorder() { plat::x11::set_paint_sink({}); }
    // Atomic because the script's thread sets it while the painting thread reads it. Calls made
    // after that are dropped, so the repaints of a closing window do not reach the replay.
    std::atomic<bool> stopped{false};
    // Kept in painting order, which the replay needs: later calls cover earlier ones.
    std::vector<Recorded> calls;
};

// The recorded calls whose windows lie in `area` (root coordinates), or
// only those of window `only`, drawn on a canvas of the area's size over
// `background`.
void Replay(const std::vector<Recorded>& calls, const testsupport::XRect& area, COLORREF background,
            canvas::Canvas& c, ::Window only = 0) {
    // Whatever no recorded call covers keeps this colour, so an unpainted spot shows up in the
    // comparison unless the real window has that colour there.
    c.fill({0, 0, area.width, area.height}, background);
    // The menus and the About box draw in one font, the template's.
    auto fontOf = [](const plat::ui::Font* f) -> const canvas::Font& {
        // Compares addresses, which relies on font() returning the same object for the same face
        // and size. On a mismatch the test fails, but the replay goes on with the 8 point font.
        EXPECT_EQ(f, &plat::ui::font(kFace, 8)) << "a font the replay does not know";
        return Fonts().font(kFace, 8);
    };
    for (const Recorded& r : calls) {
        // From root to area coordinates: with the area at 100, 100, a window at 110, 130 lands at
        // 10, 30.
        RECT w{r.window.left - area.x, r.window.top - area.y, r.window.right - area.x,
               r.window.bottom - area.y};
        // With `only` the window id decides and the bounds are ignored. Without it, a window has
        // to lie wholly inside the area, which takes in a dialog together with its controls.
        if (only ? r.call.win != only
                 : w.left < 0 || w.top < 0 || w.right > area.width || w.bottom > area.height)
            continue; // another window's call
        // Recorded coordinates count from the corner of the window painted, so the canvas needs
        // that window's place before each call.
        c.set_window(w);
        const PaintCall& p = r.call;
        switch (p.op) {
        case PaintCall::Op::Fill:
            c.fill(p.rect, p.color);
            break;
        case PaintCall::Op::Frame:
            c.frame(p.rect, p.color);
            break;
        case PaintCall::Op::Bevel:
            c.bevel(p.rect, p.raised);
            break;
        case PaintCall::Op::DottedFrame:
            c.dotted_frame(p.rect, p.color);
            break;
        case PaintCall::Op::Text:
            c.text(fontOf(p.font), p.x, p.y, p.text, p.color);
            break;
        case PaintCall::Op::Label:
            // The label was parsed before it was recorded, so the text has no markers left and the
            // mnemonic's place comes from the call.
            c.label(fontOf(p.font), p.x, p.y, p.text, {p.mnemonicAt, p.mnemonicLength}, p.color);
            break;
        case PaintCall::Op::Image:
            c.image(p.x, p.y, r.image, p.color);
            break;
        }
    }
    // Leaves the canvas addressed as a whole again and not through the last window replayed.
    c.set_window({0, 0, area.width, area.height});
}

// In the 3D look and the flat one (frames for bevels, the window colour).
TEST(Canvas, AboutBoxReplayedIsTheSamePicture) {
    for (bool look3d : {true, false}) {
        SCOPED_TRACE(look3d ? "3D look" : "flat look");
        // Set before the owner and the dialog exist, so both are painted in this look from the
        // start.
        Enable3dLook(look3d);
        Owner owner;
        // Listening before the dialog is created, so its first painting is recorded in full.
        Recorder rec;
        testsupport::XRect area;
        std::vector<std::uint32_t> shown;
        Watchdog dog(std::chrono::seconds(30), "the About box");
        {
            Driver driver([&](testsupport::XDriver& x) {
                auto win = WaitForDialog(x, "About Vantric4");
                // Stopped before the grab, so that the repaints caused by Escape do not join the
                // recording.
                rec.stopped = true;
                if (win) {
                    area = x.geometry(*win);
                    shown = x.grab(area);
                }
                // Sent even when the dialog was not found, to give a dialog that is merely late a
                // way to end.
                x.tap("Escape");
            });
            // Blocks this thread in the modal loop until the script's Escape. The procedure only
            // answers WM_INITDIALOG with TRUE, so ending the box is left to the defaults.
            DialogBoxParam(
                GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_ABOUTBOX), owner.hwnd(),
                [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
        }
        ASSERT_FALSE(shown.empty());
        auto has = [&](PaintCall::Op op) {
            return std::any_of(rec.calls.begin(), rec.calls.end(),
                               [&](const Recorded& r) { return r.call.op == op; });
        };
        EXPECT_TRUE(has(PaintCall::Op::Label) && has(PaintCall::Op::Image) &&
                    has(look3d ? PaintCall::Op::Bevel : PaintCall::Op::Frame))
            << "the texts, the icon and the button were recorded";
        canvas::Canvas picture(area.width, area.height);
        // The look is still the one the box was shown in, so dialog_face() gives the background it
        // had.
        Replay(rec.calls, area, plat::ui::dialog_face(), picture);
        Diff d = Compare(shown, picture, {0, 0, area.width, area.height});
        EXPECT_EQ(d.pixels, 0) << d.describe();
    }
    Enable3dLook(TRUE);
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The open popup: our only override-redirect window on the screen.
std::optional<::Window> FindPopup(testsupport::XDriver& x) {
    // Takes the first match, so no Sheet may be open meanwhile: its window is override-redirect
    // too.
    for (::Window w : x.children(x.root())) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x.display(), w, &a) && a.override_redirect)
            return w;
    }
    return std::nullopt;
}

// Menu 128's File popup open with its first item lit, and the bar with its
// title open: the popup and the bar's strip replayed.
TEST(Canvas, OpenMenuReplayedIsTheSamePicture) {
    // Registered once per process, because a second registration under the same name fails when
    // the test is repeated.
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "CanvasTestFrame";
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    HWND frame =
        CreateWindowEx(0, "CanvasTestFrame", "Canvas menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                       100, 400, 200, nullptr, menu, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    Pump();
    auto titles = plat::ui::bar_titles(frame);
    ASSERT_FALSE(titles.empty());
    const int itemHeight = plat::ui::popup_item_height(titles[0].item->children.at(0));
    ::Window frameWin = plat::x11::xwindow(frame);
    const int barHeight = plat::menu_bar_height(frame);

    // Starts after the Pump above, so painting done there is not recorded. The bar's picture comes
    // from what is painted once the script runs.
    Recorder rec;
    testsupport::XRect bar, popupArea;
    ::Window popup = 0;
    std::vector<std::uint32_t> barShown, popupShown;
    std::atomic<bool> done{false};
    {
        Watchdog dog(std::chrono::seconds(30), "the open menu");
        Driver driver([&](testsupport::XDriver& x) {
            testsupport::XRect f = x.geometry(frameWin);
            const RECT& t = titles[0].rect;
            // The title's rectangle counts from the frame's corner: with the frame at 100, 100, a
            // title spanning 0..40 by 0..20 is clicked at 120, 110.
            x.click(f.x + (t.left + t.right) / 2, f.y + (t.top + t.bottom) / 2);
            std::optional<::Window> open;
            testsupport::XDriver::waitUntil([&] { return (open = FindPopup(x)).has_value(); },
                                            std::chrono::seconds(5));
            if (open) {
                popupArea = x.geometry(*open);
                // Half an item below the popup's border is the middle of the first item, which
                // lights it.
                x.moveTo(popupArea.x + popupArea.width / 2,
                         popupArea.y + plat::ui::kPopupBorder + itemHeight / 2);
                // Without this wait the grab could catch the popup before the item is drawn lit.
                // If it fails, `popup` stays 0 and the test ends after the clean-up.
                if (WaitPainted(x, *open)) {
                    rec.stopped = true;
                    popup = *open;
                    popupShown = x.grab(popupArea);
                    bar = {f.x, f.y, f.width, barHeight};
                    barShown = x.grab(bar);
                }
            }
            // Sent whether or not the popup opened: one Escape for the popup and one for the menu
            // bar, so that the menu's loop lets go of this test.
            x.tap("Escape");
            x.tap("Escape");
            done = true;
        });
        // The script needs the frame to answer its clicks and keys, so this thread handles events
        // until the script has finished.
        while (!done)
            Pump();
    }
    Pump();
    DestroyWindow(frame);
    Pump();
    ASSERT_NE(popup, ::Window{0}) << "the popup did not open and paint";

    canvas::Canvas popupPicture(popupArea.width, popupArea.height);
    // Magenta stands out wherever the recorded calls leave a gap in the popup.
    Replay(rec.calls, popupArea, RGB(255, 0, 255), popupPicture, popup);
    Diff d = Compare(popupShown, popupPicture, {0, 0, popupArea.width, popupArea.height});
    EXPECT_EQ(d.pixels, 0) << "popup: " << d.describe();

    testsupport::XRect frameArea = bar;
    // The frame was created 200 high, so the canvas has room for what was painted below the bar.
    // The comparison then looks at the bar's rows only.
    frameArea.height = 200;
    canvas::Canvas barPicture(frameArea.width, frameArea.height);
    Replay(rec.calls, frameArea, RGB(255, 0, 255), barPicture, frameWin);
    d = Compare(barShown, barPicture, {0, 0, bar.width, bar.height});
    EXPECT_EQ(d.pixels, 0) << "bar: " << d.describe();
}

} // namespace
} // namespace uitest
