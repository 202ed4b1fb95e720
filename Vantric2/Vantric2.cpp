// SPDX-License-Identifier: MIT
#include "Vantric2.h"

#include "AboutDlg.h"
#include "MainFrm.h"
#include "Resource.h"
#include "Vantric2Doc.h"
#include "Vantric2View.h"

#ifdef _DEBUG
// Registers one document template and lets the command line create or open the document through
// it; the template's runtime classes bind document, frame and view together.
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric2";
#endif

BEGIN_MESSAGE_MAP(CVantric2App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CVantric2App::CVantric2App() : CWinApp(nullptr) {}

CVantric2App::~CVantric2App() = default;

CVantric2App theApp;

BOOL CVantric2App::InitInstance() {
    Enable3dControls();

    CSingleDocTemplate* pDocTemplate;
    pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVantric2Doc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVantric2View));
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // With no file named, the default shell command is File New, which builds the frame and view
    // from the template. The template must therefore be added first, and m_pMainWnd is used only
    // once this succeeds.
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CVantric2App::OnAppAbout() {
    CAboutDialog aboutDlg;
    aboutDlg.DoModal();
}
