// SPDX-License-Identifier: MIT
// The command line: `program [--help] [--version] [--] [FILE]`.
#pragma once

#include "object.h"

#include <string>

// What the arguments ask for. Options are read left to right; the first of
// --help, --version or an unknown option decides.
struct AfxArguments {
    enum Action { Run, Help, Version, Usage } action = Run;
    std::string fileName; // Run: the document to open; empty: a new document
    std::string problem;  // Usage: what is wrong
};
AfxArguments AfxParseArguments(int argc, const char* const* argv);

// What ParseCommandLine found and ProcessShellCommand does.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
    std::string m_strFileName;

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
};
