// SPDX-License-Identifier: MIT
#include "Vantric4.h"

#include "AboutDlg.h"
#include "MainFrm.h"
#include "Resource.h"
#include "Vantric4Doc.h"
#include "Vantric4View.h"

#ifdef _DEBUG
// Starts the cube program: the settings are prepared, the document, frame and view classes are
// tied into one template, and the command line then decides which document opens.
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric4";
#endif

BEGIN_MESSAGE_MAP(CVantric4App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CVantric4App::CVantric4App() : CWinApp(nullptr) {}

CVantric4App::~CVantric4App() = default;

CVantric4App theApp;

BOOL CVantric4App::InitInstance() {
    Enable3dControls();
    // Comes before LoadStdProfileSettings, which reads from the place this key selects.
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(0); // no recent-file list

    CSingleDocTemplate* pDocTemplate;
    pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVantric4Doc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVantric4View));
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // File New is the default command when no file is named. It creates the main window through
    // the template added above, so m_pMainWnd can be used only after this succeeds.
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CVantric4App::OnAppAbout() {
    CAboutDialog aboutDlg;
    aboutDlg.DoModal();
}
