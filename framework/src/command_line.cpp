// SPDX-License-Identifier: MIT
#include "internal.h"

#include <string_view>

// Turns the process arguments into one action and an optional file name, then carries out the
// actions that need no window. AfxWinMain parses first and, for anything but Run, returns
// RunArgumentsAction's result as the exit status before a display is opened: 0 for success, 1 for
// failed output or missing version strings, 2 for wrong usage. Parsing stops at the first deciding
// argument, so "--help a b" asks for help, while "a b --help" is a usage error at "b".
AfxArguments AfxParseArguments(int argc, const char* const* argv) {
    AfxArguments result;
    bool optionsEnded = false;
    for (int i = 1; i < argc && argv; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" fails the size test and counts as a file name, as does "-x" once "--" has
        // been seen.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help") {
                result.action = AfxArguments::Help;
            } else if (arg == "--version") {
                result.action = AfxArguments::Version;
            } else {
                result.action = AfxArguments::Usage;
                result.problem = "unknown option \"" + std::string(arg) + "\"";
            }
            return result;
        }
        // A non-empty fileName doubles as the mark that a file was given, which works only because
        // empty arguments are rejected here.
        if (arg.empty() || !result.fileName.empty()) {
            result.action = AfxArguments::Usage;
            result.problem = arg.empty() ? "an empty file name"
                                         : "more than one file (\"" + std::string(arg) + "\")";
            return result;
        }
        result.fileName = arg;
    }
    return result;
}

namespace afx {

namespace {

void PrintUsage(std::FILE* out, LPCSTR exeName) {
    // No newline at the end: the help text continues after it, and the usage error adds its own.
    std::fprintf(out, "usage: %s [--help] [--version] [FILE]", exeName);
}

// "1, 0, 0, 1" as "1.0.0.1".
std::string DottedVersion(const std::string& version) {
    std::string dotted;
    for (char c : version) {
        if (c == ',')
            dotted += '.';
        else if (c != ' ')
            dotted += c;
    }
    return dotted;
}

// Status of a command whose only work is its text on stdout: 1 when that
// text could not be written (a full disk, a closed pipe), as other tools do.
int WrittenOut() {
    // The flush comes first because a write error may show only when buffered text goes out;
    // ferror also catches failures of earlier writes.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int RunArgumentsAction(const AfxArguments& args, LPCSTR exeName, LPCSTR appName) {
    switch (args.action) {
    case AfxArguments::Help:
        PrintUsage(stdout, exeName);
        std::printf("\n%s: opens a window showing a new document, or FILE as the document.\n"
                    "FILE is only read; nothing is ever written to it.\n\n"
                    "  --help     print this help and exit\n"
                    "  --version  print the product name and version and exit\n\n"
                    "The window opens under the Wayland compositor $WAYLAND_DISPLAY names, else\n"
                    "on the X display $DISPLAY names; VANTRIC_BACKEND=x11 or wayland says\n"
                    "which to try first.\n",
                    appName);
        return WrittenOut();
    case AfxArguments::Version: {
        VersionStrings version;
        if (!LoadVersionStrings(AfxGetInstanceHandle(), &version)) {
            std::fprintf(stderr, "%s: the program has no version information (error %u)\n", exeName,
                         static_cast<unsigned>(GetLastError()));
            return 1;
        }
        std::printf("%s %s\n", version.productName.c_str(),
                    DottedVersion(version.productVersion).c_str());
        return WrittenOut();
    }
    case AfxArguments::Usage:
        std::fprintf(stderr, "%s: %s; ", exeName, args.problem.c_str());
        PrintUsage(stderr, exeName);
        std::fputc('\n', stderr);
        return 2;
    case AfxArguments::Run:
        break;
    }
    return 0;
}

} // namespace afx
