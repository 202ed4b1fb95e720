// SPDX-License-Identifier: MIT
// The command line, read left to right.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

#include <vector>

namespace {

// A table of argument lists with the action, file name and problem text that AfxParseArguments
// must return for each. The loop puts a program name in front of every list, parses it and
// compares all three results.
struct Case {
    std::vector<const char*> args; // after the program name
    AfxArguments::Action action;
    std::string fileName;
    std::string problem;
};

TEST(CommandLine, Cases) {
    // The first argument that decides ends the reading: "--version" before "--help" gives Version,
    // and "--bogus" before "--help" gives Usage. A file name read before that point is kept, so
    // "a", "b" reports "b" as the problem and still returns "a".
    const Case cases[] = {
        {{}, AfxArguments::Run, "", ""},
        {{"scene.v4"}, AfxArguments::Run, "scene.v4", ""},
        {{"--help"}, AfxArguments::Help, "", ""},
        {{"--version"}, AfxArguments::Version, "", ""},
        {{"--version", "--help"}, AfxArguments::Version, "", ""},
        {{"--bogus"}, AfxArguments::Usage, "", "unknown option \"--bogus\""},
        {{"-h"}, AfxArguments::Usage, "", "unknown option \"-h\""},
        {{"--bogus", "--help"}, AfxArguments::Usage, "", "unknown option \"--bogus\""},
        {{"a", "--help"}, AfxArguments::Help, "a", ""},
        {{"a", "b"}, AfxArguments::Usage, "a", "more than one file (\"b\")"},
        {{"--", "--help"}, AfxArguments::Run, "--help", ""},
        {{"-"}, AfxArguments::Run, "-", ""},
        {{""}, AfxArguments::Usage, "", "an empty file name"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"Vantric4"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AfxArguments got = AfxParseArguments(static_cast<int>(argv.size()), argv.data());
        // Only the first argument, so the cases "a", "--help" and "a", "b" share the label "a".
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(got.action, c.action) << label;
        EXPECT_EQ(got.fileName, c.fileName) << label;
        EXPECT_EQ(got.problem, c.problem) << label;
    }
}

} // namespace
