// SPDX-License-Identifier: MIT
// The framework entry: options that need no window, the display, the
// application's InitInstance and message loop, and what is left at the end.
#include "internal.h"

int AfxWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "the program has no application object\n");
        return 1;
    }
    app->InitNames(hInstance, lpCmdLine, nCmdShow);

    AfxArguments args = AfxParseArguments(AfxGetArgc(), AfxGetArgv());
    if (args.action != AfxArguments::Run)
        return afx::RunArgumentsAction(args, app->m_pszExeName, app->m_pszAppName);

    if (!PlatformOpenDisplay(app->m_pszExeName))
        return 1;

    int status;
    if (app->InitInstance()) {
        status = app->Run();
    } else {
        app->m_nExitCode = 1;
        status = app->ExitInstance();
    }
    // Whatever is left of the main window goes, with its document, before the display.
    if (app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindow();
    PlatformCloseDisplay();
    return status;
}
