// SPDX-License-Identifier: MIT
// The fault matrix's rows on the Wayland backend, under headless sway: a
// document that cannot be opened is one box and status 1; with no font at
// all, the menus and the About box still work. The X11 rows of the same
// names are in start_faults_test.cpp and run_faults_test.cpp.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"
#include "sway.h"
#include "wayland_driver.h"

#include <thread>

using namespace reliability;
using programs::Program;
using testsupport::WaylandDriver;
using testsupport::WindowId;

namespace {

class WaylandFaults : public EachProgram {
protected:
    testsupport::Sway& sway = *testsupport::StartSharedSway(VPOINTER);

    // The program on the Wayland backend, with `env` beside the compositor's.
    Program start(std::vector<std::string> argv,
                  std::map<std::string, std::optional<std::string>> env = {}) {
        env["VANTRIC_BACKEND"] = "wayland";
        std::string exe = argv[0];
        return Program(std::make_unique<WaylandDriver>(sway), exe,
                       std::vector<std::string>(argv.begin() + 1, argv.end()), env);
    }
    // The program's own window with this title.
    std::optional<WindowId> waitForTitle(Program& p, const std::string& title) {
        return p.driver().waitForWindow(
            [&](WindowId w) {
                return p.driver().title(w) == title && p.driver().pid(w) == p.pid();
            },
            std::chrono::seconds(20));
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_P(WaylandFaults, DocumentThatCannotBeOpenedIsOneBoxAndStatusOne) {
    // No unreadable file: root reads it unless it runs without the
    // capability that overrides file modes, and the test bed's socket is
    // root's to reach only through that same capability.
    ScratchDir dir("args");
    struct Case {
        const char* what;
        std::string arg;
        const char* reason;
    };
    const Case cases[] = {
        {"no such file", dir / "missing.doc", "No such file or directory"},
        {"a directory", dir.path(), "Is a directory"},
        {"a name longer than a path may be", dir / std::string(100000, 'n'), "File name too long"},
        {"invalid UTF-8, no such file", dir / "\xff\xfe\xc3(\x80.doc", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p = start({prog().exe, c.arg});
        // Answered on a thread of its own: finish() reads the program's
        // stderr, which a long line would otherwise block on.
        std::optional<WindowId> box;
        std::vector<std::string> others;
        testsupport::XRect where;
        std::thread answer([&] {
            box = waitForTitle(p, prog().appName);
            if (!box)
                return;
            for (WindowId w : p.driver().topLevels())
                if (w != *box && p.driver().pid(w) == p.pid())
                    others.push_back(p.driver().title(w));
            where = p.driver().rect(*box);
            p.driver().tap("Return", {});
        });
        auto r = p.finish();
        answer.join();
        ASSERT_TRUE(box.has_value()) << "the box";
        EXPECT_EQ(others, std::vector<std::string>{}) << "nothing else on screen";
        EXPECT_TRUE(where.width > 1 && where.height > 1) << where.width << "x" << where.height;
        EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(lineCount(r.err), 1) << r.err.substr(0, 400);
        EXPECT_EQ(r.err.rfind(std::string(prog().appName) + ": ", 0), 0u) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, c.arg)) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, c.reason)) << r.err.substr(0, 400);
    }
}

// With no font at all, text has nothing to draw with, yet the menus (by
// their mnemonics), the About box and File > Exit work as ever.
TEST_P(WaylandFaults, NoFontsLeaveMenusAndDialogsWorking) {
    ScratchDir dir("nofonts");
    writeFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    Program p = start({prog().exe},
                      {{"FONTCONFIG_FILE", dir / "fonts.conf"}, {"FONTCONFIG_PATH", std::nullopt}});
    testsupport::Driver& d = p.driver();
    std::optional<WindowId> frame = waitForTitle(p, caption());
    ASSERT_TRUE(frame.has_value()) << "the main window";
    d.tap("h", {"Alt_L"});
    d.tap("a", {});
    std::optional<WindowId> about = waitForTitle(p, aboutCaption());
    ASSERT_TRUE(about.has_value()) << "Help > About gave no box";
    d.tap("Escape", {});
    EXPECT_TRUE(d.waitGone(*about, std::chrono::seconds(20))) << "Escape left the box";
    d.tap("f", {"Alt_L"});
    d.tap("x", {});
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, WaylandFaults, testing::ValuesIn(kPrograms), programName);
