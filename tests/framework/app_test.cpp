// SPDX-License-Identifier: MIT
// The test application through the real entry: start-up order, caption,
// shut-down status, command line, settings, diagnostics at exit.
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "process.h"
#include "xdriver.h"
#include "xvfb.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildResult;
using testsupport::RunChild;

// Runs the test application as a child process and compares its exit status, stdout and stderr
// with expected text. RunChild takes the arguments, changes to the environment (nullopt for a
// variable the child must do without) and a time limit, and returns what the child left behind;
// one case instead keeps a live Child and acts on its window through an X connection. Expected
// traces are put together from kStartUp, the lines particular to a case, and kShutDown. Cases that
// need files run in a fresh folder from TempFolder.
const std::string kApp = FWTEST_APP;

// The last line gets its newline too, so results can be joined with +: Lines({"a", "b"}) is
// "a\nb\n".
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

// What every run through File > Exit prints, in order.
const std::string kStartUp = Lines({
    "InitInstance Vantric4",
    "doc:new",
    "frame:new",
    "view:new",
    "view:WM_CREATE",
});
// Ends in status 0, so it fits only runs that succeed; the case of the failed open spells out its
// own ending.
const std::string kShutDown = Lines({
    "view:WM_DESTROY",
    "view:delete",
    "doc:delete",
    "frame:delete",
    "ExitInstance 0",
});

TEST(App, StartsInOrderAndEndsCleanlyThroughFileExit) {
    ChildResult r = RunChild({kApp}, {{"FWTEST_MODE", "exit"}}, 30s);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared as a whole: a line that is extra, missing or out of order fails the test.
    EXPECT_EQ(r.out, kStartUp +
                         Lines({"doc:OnNewDocument", "show", "view:first paint, frame visible",
                                "caption Untitled - Vantric4"}) +
                         kShutDown);
    EXPECT_EQ(r.err, "");
}

TEST(App, ShowsItsCaptionAndIconAndTheCloseBoxEndsItWithStatusZero) {
    // Without FWTEST_MODE the application stays up until its window is closed, so wait() has to
    // come after x.close().
    testsupport::Child app({kApp});
    testsupport::XDriver x(std::getenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    auto frame = x.waitForTitle("Untitled - Vantric4", 20s);
    ASSERT_TRUE(frame) << "no main window with the caption";
    auto [instance, cls] = x.wmClass(*frame);
    EXPECT_EQ(instance, fs::path(kApp).filename().string());
    // Icon group 128 as the window's icon: the 32 by 32 image, then the 16 by 16 one.
    auto icon = x.cardinals(*frame, "_NET_WM_ICON");
    // Each image is its width, its height, then one value per pixel: 2 + 1024 + 2 + 256 = 1284
    // values. The second image therefore starts at 1026, with its height at 1027. The size is
    // asserted first because the indexes below would run past a shorter list.
    ASSERT_EQ(icon.size(), size_t{2 + 32 * 32 + 2 + 16 * 16});
    EXPECT_EQ(icon[0], 32);
    EXPECT_EQ(icon[1], 32);
    EXPECT_EQ(icon[2 + 32 * 32], 16);
    EXPECT_EQ(icon[3 + 32 * 32], 16);
    x.close(*frame);
    ChildResult r = app.wait(20s);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with(kShutDown)) << r.out;
}

TEST(App, WithoutADisplayEndsWithOneLineAndStatusOne) {
    ChildResult r = RunChild({kApp}, {{"DISPLAY", std::nullopt}}, 20s);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    // A DISPLAY that is not set is reported like an empty one, as a pair of quotes with nothing
    // between.
    EXPECT_EQ(r.err, fs::path(kApp).filename().string() + ": cannot open display \"\"\n");
    EXPECT_EQ(r.out, "");
}

class TempFolder : public testing::Test {
protected:
    // The process id and the test's name keep test programs running at the same time out of each
    // other's folders. Removing the folder first clears what an earlier run with the same id may
    // have left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("framework-app-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

using CommandLine = TempFolder;

TEST_F(CommandLine, HelpAndVersionPrintToStdoutWithoutADisplay) {
    std::string exe = fs::path(kApp).filename().string();
    ChildResult help = RunChild({kApp, "--help"}, {{"DISPLAY", std::nullopt}}, 20s);
    EXPECT_EQ(help.status, 0);
    // Only the first line is fixed; more help text may follow it.
    EXPECT_TRUE(help.out.starts_with("usage: " + exe + " [--help] [--version] [FILE]\n"))
        << help.out;
    EXPECT_EQ(help.err, "");

    // The product name and version come from the version block of Vantric4.rc.
    ChildResult version = RunChild({kApp, "--version"}, {{"DISPLAY", std::nullopt}}, 20s);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Vantric4 Application 1.0.0.1\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(CommandLine, UnknownOptionPrintsAUsageLineAndExitsWithTwo) {
    std::string exe = fs::path(kApp).filename().string();
    ChildResult r = RunChild({kApp, "--bogus"}, {}, 20s);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, exe + ": unknown option \"--bogus\"; usage: " + exe +
                         " [--help] [--version] [FILE]\n");
}

TEST_F(CommandLine, FileArgumentOpensItReadingNothingAndWritingNothing) {
    // The blank in the name shows that the argument stays in one piece, and the caption below that
    // only the file name is shown, without its folder.
    fs::path file = dir_ / "scene one.v4";
    std::ofstream(file) << "left as it is\n";
    // The temporary stream above is gone by now, so the text is on disk and the time read here is
    // that of the finished file.
    auto stamp = fs::last_write_time(file);
    ChildResult r = RunChild({kApp, file.string()}, {{"FWTEST_MODE", "exit"}}, 30s);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kStartUp +
                         Lines({"doc:load", "show", "view:first paint, frame visible",
                                "caption scene one.v4 - Vantric4"}) +
                         kShutDown);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "left as it is\n");
    // Writing the same text back would pass the check of the content, but not this one.
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

TEST_F(CommandLine, FileThatCannotBeOpenedIsNamedInABoxAndTheExitIsNonZero) {
    // One path that does not exist and one that exists but is a folder.
    for (fs::path file : {dir_ / "missing.v4", dir_}) {
        // No "exit" mode here: the failed open itself has to end the program within the 30
        // seconds.
        ChildResult r = RunChild({kApp, file.string()}, {{"FWTEST_RECORD_BOXES", "1"}}, 30s);
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_NE(r.status, 0);
        // The box's line on stderr: caption, then text naming the file.
        EXPECT_TRUE(
            r.err.starts_with("Vantric4: Cannot open the document \"" + file.string() + "\": "))
            << r.err;
        EXPECT_TRUE(r.out.ends_with("doc:delete\nframe:delete\nProcessShellCommand failed\n"
                                    "ExitInstance 1\n"))
            << r.out;
    }
}

using Settings = TempFolder;

TEST_F(Settings, StoreBelowTheKeyUnderTheApplicationsNameIsRead) {
    fs::path file = dir_ / "Local AppWizard-Generated Applications" / "Vantric4.ini";
    fs::create_directories(file.parent_path());
    // Gives the value the application printed, or "none" if it printed no setting, so a missing
    // line is not mistaken for the default -1.
    auto run = [&](std::optional<std::string> configHome) {
        // After "--" the next argument is a file name even with leading dashes. No such file
        // exists, so the run fails, but the setting is printed all the same.
        ChildResult r = RunChild({kApp, "--", "--not-an-option"},
                                 {{"FWTEST_MODE", "settings"},
                                  {"FWTEST_RECORD_BOXES", "1"},
                                  {"XDG_CONFIG_HOME", configHome},
                                  {"HOME", (dir_ / "home").string()}},
                                 30s);
        EXPECT_NE(r.status, 0) << "the file argument does not exist";
        // "setting " has 8 characters. For "setting 5\n" at position 0 the newline is at 9, so the
        // value has length 9 - 0 - 8 = 1.
        auto at = r.out.find("setting ");
        return at == std::string::npos ? std::string("none")
                                       : r.out.substr(at + 8, r.out.find('\n', at) - at - 8);
    };
    std::ofstream(file) << "[Settings]\nPreviewPages=5\n";
    EXPECT_EQ(run(dir_.string()), "5");
    // The fallback is the configuration folder below HOME, which run() points at an empty place,
    // so no settings of the user can slip in.
    EXPECT_EQ(run("relative"), "-1") << "a relative XDG_CONFIG_HOME is ignored";
    std::ofstream(file) << "\x01\x02 not a settings file";
    EXPECT_EQ(run(dir_.string()), "-1");
    fs::remove(file);
    EXPECT_EQ(run(dir_.string()), "-1");
    EXPECT_FALSE(fs::exists(file)) << "nothing is written";
}

#ifdef _DEBUG
TEST(Diagnostics, ObjectsStillAllocatedAtExitAreReportedWithModuleAndLine) {
    ChildResult r = RunChild({kApp}, {{"FWTEST_MODE", "leak"}}, 30s);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 1) << "InitInstance failed";
    auto at = r.out.find("leaking ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // "leaking " is 8 characters long as well. Taking line and size from the program's own output
    // keeps the expected report right when the application's source moves or the object's size
    // changes.
    std::string line = r.out.substr(at + 8, r.out.find('\n', at) - at - 8);
    // "<line>: <size>" as the program saw them.
    EXPECT_EQ(r.err,
              "memory leaks: 1 framework object still allocated\nTestApp:" + line + " bytes\n");
}
#endif

} // namespace
