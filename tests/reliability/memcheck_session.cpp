// SPDX-License-Identifier: MIT
// A short scripted session of each program for tools/memcheck: start, drag
// with both buttons (the cube), the About box, a resize down to an empty
// client area and back, File > Exit. VANTRIC_UNDER, if set, is the command
// each program runs under (valgrind and its options); its waits are long
// enough for a program that runs some fifty times slower than usual.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"

#include <cstdlib>
#include <sstream>

using namespace reliability;
using programs::Program;
using testsupport::XDriver;
using testsupport::XRect;

namespace {

constexpr std::chrono::seconds kPatience(180);

std::vector<std::string> under() {
    std::vector<std::string> words;
    std::istringstream in(std::getenv("VANTRIC_UNDER") ? std::getenv("VANTRIC_UNDER") : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class Session : public EachProgram {
protected:
    void SetUp() override {
        std::vector<std::string> argv = under();
        argv.push_back(prog().exe);
        p_ = std::make_unique<Program>(
            argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()),
            std::map<std::string, std::optional<std::string>>{{"VANTRIC_PROGRAM", prog().name}});
    }
    Program& p() { return *p_; }

    std::optional<::Window> waitForTitle(const std::string& title) {
        return p().x().waitForWindow([&](::Window w) { return p().x().title(w) == title; },
                                     kPatience);
    }
    void drag(unsigned button, int dx, int dy) {
        XRect v = p().view();
        int x = v.x + v.width / 2, y = v.y + v.height / 2;
        p().x().moveTo(x, y);
        p().x().button(button, true);
        for (int i = 1; i <= 20; ++i)
            p().x().moveTo(x + dx * i / 20, y + dy * i / 20);
        p().x().button(button, false);
    }

    std::unique_ptr<Program> p_;
};

} // namespace

TEST_P(Session, StartDragAboutResizeExit) {
    ASSERT_TRUE(waitForTitle(caption())) << "the main window";
    ASSERT_TRUE(p().waitForFrame(caption()));
    if (prog().cube) {
        drag(1, 60, 40);
        drag(3, 0, -30);
    }
    // Keys go to the focused window: the program's own once it is mapped.
    p().x().moveTo(p().x().geometry(p().frame()).x + 5, p().x().geometry(p().frame()).y + 5);
    p().x().tap("h", {"Alt_L"});
    p().x().tap("a");
    auto box = waitForTitle(aboutCaption());
    ASSERT_TRUE(box) << "the About box";
    p().x().tap("Escape");
    ASSERT_TRUE(p().x().waitGone(*box, kPatience));

    XRect f = p().x().geometry(p().frame()), v = p().view();
    int menu = f.height - v.height;
    p().x().resize(p().frame(), f.width, menu); // an empty client area
    p().x().resize(p().frame(), f.width + 30, f.height + 20);
    p().x().moveTo(f.x + 5, f.y + 5);
    p().x().tap("f", {"Alt_L"});
    p().x().tap("x");
    auto r = p().finish(kPatience);
    EXPECT_TRUE(r.exited && r.status == 0)
        << "status " << r.status << ", signal " << r.signal << "\n"
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, Session, testing::ValuesIn(kPrograms), programName);
