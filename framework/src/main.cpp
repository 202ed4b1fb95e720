// The process entry of a framework program: main hands over to WinMain,
// which hands over to the framework entry. Alone in its file, so a program
// that has a main of its own (a test) does not get this one.
#include "framework/afxwin.h"

#include <string>

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

int main(int argc, char** argv) {
    AfxSetArguments(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}

#if defined(__SANITIZE_ADDRESS__)
// A program's stderr carries its own lines only: the leak checker passes over
// some libraries' blocks (see the platform's suppressions) without listing them.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
