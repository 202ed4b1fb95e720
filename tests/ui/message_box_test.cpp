// SPDX-License-Identifier: MIT
// Message boxes: shown modally over the owner, ended by any way the user
// has, answered with IDOK; one stderr line each; long texts wrap; the test
// seam records them instead.
#include "ui_fixture.h"

#include "internal.h"
#include "ui/ui.h"

namespace uitest {
namespace {

// Serves twice: WaitForDialog finds the box by this title, and the expected stderr line starts
// with it.
constexpr char kCaption[] = "Vantric4";
constexpr char kText[] = "SetPixelFormat returned error code 2000.";

using Script = std::function<void(testsupport::XDriver&, ::Window)>;

// MessageBox blocks the calling thread until the box ends, so the script runs on the Driver's own
// thread and has to end the box itself. WaitForDialog hands over the window only once it has
// painted, so a script may measure or grab it at once.
int RunBox(HWND owner, const char* text, const Script& script) {
    // Declared before the driver, so destroyed after it: the limit also covers joining the
    // driver's thread. If the box is never found or never ended, the process exits with status 3
    // instead of hanging.
    Watchdog dog(std::chrono::seconds(30), "the message box");
    Driver driver([&](testsupport::XDriver& x) {
        if (auto win = WaitForDialog(x, kCaption))
            script(x, *win);
    });
    return MessageBox(owner, text, kCaption, MB_OK);
}

TEST(MessageBox, ShowsWritesItsLineAndAnswersIdok) {
    struct Way {
        const char* name;
        Script act;
    };
    const Way ways[] = {
        {"OK clicked",
         [](testsupport::XDriver& x, ::Window w) {
             auto kids = x.children(w); // the text, then the button
             // A failed assertion here leaves only the lambda; the box then stays up until the
             // watchdog ends the process.
             ASSERT_EQ(kids.size(), 2u);
             POINT p = Centre(x.geometry(kids.back()));
             x.click(p.x, p.y);
         }},
        {"Enter", [](testsupport::XDriver& x, ::Window) { x.tap("Return"); }},
        {"Escape", [](testsupport::XDriver& x, ::Window) { x.tap("Escape"); }},
        {"close box", [](testsupport::XDriver& x, ::Window w) { x.close(w); }},
    };
    Owner owner;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Captured anew for each way, so the exact comparison below also catches a second line or
        // a missing one.
        testing::internal::CaptureStderr();
        int result = RunBox(owner.hwnd(), kText, way.act);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(err, std::string(kCaption) + ": " + kText + "\n");
        // The box must give back the owner it disabled, whichever way it ended.
        EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
        // The click on OK must not reach the owner underneath. Counts are not reset between ways,
        // so a stray press also fails the later ones.
        EXPECT_EQ(owner.count(WM_LBUTTONDOWN), 0);
    }
}

TEST(MessageBox, LongTextWrapsToASensibleWidth) {
    const plat::ui::Font& f = plat::ui::default_dialog_font();
    std::string longText;
    // Ten words of 9 characters and thirty of 10, spaces included, make 390 characters: about
    // seven lines at 60 a line, plus the one after the newline.
    for (int i = 0; i < 40; ++i)
        longText += "failure" + std::to_string(i) + " ";
    longText += "\nnext line";
    Owner owner;
    // Written on the driver's thread and read here after RunBox has joined it.
    std::atomic<int> shortW{0}, shortH{0}, longW{0}, longH{0};
    auto measure = [](std::atomic<int>& w, std::atomic<int>& h) {
        return [&w, &h](testsupport::XDriver& x, ::Window win) {
            testsupport::XRect g = x.geometry(win);
            w = g.width;
            h = g.height;
            x.tap("Return");
        };
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunBox(owner.hwnd(), kText, measure(shortW, shortH)), IDOK);
    EXPECT_EQ(RunBox(owner.hwnd(), longText.c_str(), measure(longW, longH)), IDOK);
    std::string err = testing::internal::GetCapturedStderr();
    // About 60 average characters a line, so the long text takes several lines.
    EXPECT_LE(longW, 70 * f.aveCharWidth);
    EXPECT_GT(longW, shortW);
    EXPECT_GE(longH, shortH + 4 * f.height());
    // The long text holds a newline of its own, yet must add only one line to stderr.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "one line per box: " << err;
}

// Broken UTF-8 is drawn as U+FFFD per broken piece: the box shows the same
// picture as for the text with the replacements already in, all of it.
TEST(MessageBox, BrokenUtf8IsShownReplacedNotCutOrDecoded) {
    // Each byte here is a broken piece of its own: FF FE gives two replacements, C0 AF two, and ED
    // A0 80 three.
    const std::pair<std::string, std::string> texts[] = {
        {"Cannot open \"/nonexist/bad\xFF\xFEname.txt\". The reason comes after it.",
         "Cannot open \"/nonexist/bad\xEF\xBF\xBD\xEF\xBF\xBDname.txt\". The reason comes after "
         "it."},
        {"An overlong \xC0\xAF is no slash, a surrogate \xED\xA0\x80 no character.",
         "An overlong \xEF\xBF\xBD\xEF\xBF\xBD is no slash, a surrogate "
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD no character."},
    };
    Owner owner;
    testing::internal::CaptureStderr();
    for (const auto& [broken, replaced] : texts) {
        SCOPED_TRACE(replaced);
        std::vector<std::uint32_t> pictures[2];
        testsupport::XRect boxes[2];
        for (int i = 0; i < 2; ++i) {
            RunBox(owner.hwnd(), (i == 0 ? broken : replaced).c_str(),
                   [&, i](testsupport::XDriver& x, ::Window w) {
                       boxes[i] = x.geometry(w);
                       pictures[i] = x.grab(boxes[i]);
                       x.tap("Return");
                   });
        }
        EXPECT_EQ(boxes[0].width, boxes[1].width);
        EXPECT_EQ(boxes[0].height, boxes[1].height);
        // Two empty grabs would compare equal, so this keeps the next check meaningful.
        EXPECT_FALSE(pictures[0].empty());
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the same text drawn";
    }
    // The text is dropped, but the capture has to end: googletest allows one stderr capture at a
    // time.
    testing::internal::GetCapturedStderr();
}

TEST(MessageBox, SeamRecordsTheBoxAndAnswersAtOnce) {
    Owner owner;
    // No driver runs in this test, so a box really shown would have nobody to end it.
    SeamRecordMessageBoxes(true);
    testing::internal::CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageBox(owner.hwnd(), kText, kCaption, MB_OK), IDOK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(SeamMessageBoxes().size(), 1u);
    const SeamMessageBox& box = SeamMessageBoxes()[0];
    EXPECT_EQ(box.owner, owner.hwnd());
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.text, kText);
    EXPECT_EQ(box.type, UINT{MB_OK});
    // Recording replaces the window, not the stderr line.
    EXPECT_EQ(err, std::string(kCaption) + ": " + kText + "\n");
    SeamReset();
}

} // namespace
} // namespace uitest
