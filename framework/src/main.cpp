// SPDX-License-Identifier: MIT
// The process entry of a framework program: main hands over to WinMain,
// which hands over to the framework entry. Alone in its file, so a program
// that has a main of its own (a test) does not get this one.
#include "framework/afxwin.h"

#include <string>

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

int main(int argc, char** argv) {
    PlatformOpenStandardStreams();
    AfxSetArguments(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
