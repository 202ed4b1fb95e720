// SPDX-License-Identifier: MIT
// The application: the one global object of a program. Its base constructor
// registers it; the framework entry (AfxWinMain, called by WinMain) runs
// InitInstance and, if that returns TRUE, the message loop, and returns the
// exit code as the process's status.
#pragma once

#include "cmd_target.h"
#include "command_line.h"
#include "settings.h"

#include <string>
#include <vector>

class CWnd;
class CDocTemplate;
class CDocument;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    // The message loop; result: ExitInstance's.
    virtual int Run();
    // Result: the exit code (WM_QUIT's, or 1 when InitInstance failed).
    virtual int ExitInstance();

protected:
    int m_nExitCode = 0;
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // A null name: the name is string AFX_IDS_APP_TITLE (0xE000).
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    LPCSTR m_pszAppName = nullptr;     // caption of the framework's message boxes
    LPCSTR m_pszExeName = nullptr;     // the executable's file name
    LPCSTR m_pszRegistryKey = nullptr; // settings key, or null
    LPCSTR m_pszProfileName = nullptr; // settings are filed under this name
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWDEFAULT;

    // The 3D look for dialogs and their controls.
    BOOL Enable3dControls();
    // Settings go below this key from now on, filed under the application's name.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    // Reads the settings store, with a recent-file list of nMaxMRU entries.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    int GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) const;
    std::string GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                 LPCSTR lpszDefault = "") const;
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    // The application owns the template from now on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    // The arguments of the process into rCmdInfo.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // File New or File Open as rCmdInfo says; FALSE if that failed (a message
    // box has said why) or made no main window.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);

    // Default File New and File Open, for ON_COMMAND entries of the
    // application's map. Public so that a derived map can name them.
    void OnFileNew();
    // There is no file chooser: a message box says how to open a file.
    void OnFileOpen();

protected:
    // ID_APP_EXIT: closes the main window.
    void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_strAppName;
    std::string m_strExeName;
    std::string m_strRegistryKey;
    std::string m_strCmdLine;
    CSettingsStore m_settings;
    std::vector<std::string> m_recentFiles;
    UINT m_nMaxMRU = 0;
    std::vector<CDocTemplate*> m_templates;
    void InitNames(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
CWnd* AfxGetMainWnd();

// The framework entry; WinMain calls it with its own arguments.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Provided by the framework (the program defines no main): hands its
// arguments to AfxWinMain and returns its result.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// The process's arguments, as main() received them.
void AfxSetArguments(int argc, char** argv);
int AfxGetArgc();
char** AfxGetArgv();

// A modal message box owned by the main window, captioned with the
// application's name. The help id is kept for compatibility and unused.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// lpszFormat is printf-style with one integer conversion (%d or %i, with
// flags, width and precision); a format with any other conversion is shown
// as it is.
int AfxFormattedMessageBox(LPCSTR lpszFormat, int nValue, UINT nType = MB_OK, UINT nIDHelp = 0);
