// SPDX-License-Identifier: MIT
// The application object: registration, names, the message loop, settings,
// templates, and the default commands.
#include "internal.h"

#include <algorithm>
#include <cstring>

namespace {

CWinApp* g_app = nullptr;
int g_argc = 0;
char** g_argv = nullptr;

constexpr UINT kMaxRecentFiles = 16;

} // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
    if (g_app && g_app->m_hInstance)
        return g_app->m_hInstance;
    return GetModuleHandle(nullptr);
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

void AfxSetArguments(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
}

int AfxGetArgc() {
    return g_argc;
}

char** AfxGetArgv() {
    return g_argv;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    MSG msg{};
    for (;;) {
        BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            m_nExitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1) {
            std::fprintf(stderr, "the message loop could not read a message (error %u)\n",
                         static_cast<unsigned>(GetLastError()));
            m_nExitCode = 1;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return ExitInstance();
}

int CWinThread::ExitInstance() {
    return m_nExitCode;
}

CWinApp::CWinApp(LPCSTR lpszAppName) {
    // Registered before this object is complete, the leak report runs after
    // its destruction, when everything it owned is gone.
    AfxReportLeaksAtExit();
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    ASSERT(g_app == nullptr);
    g_app = this;
}

CWinApp::~CWinApp() {
    for (auto it = m_templates.rbegin(); it != m_templates.rend(); ++it)
        delete *it;
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::InitNames(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow) {
    m_hInstance = hInstance ? hInstance : GetModuleHandle(nullptr);
    m_strCmdLine = lpCmdLine ? lpCmdLine : "";
    m_lpCmdLine = m_strCmdLine.data();
    m_nCmdShow = nCmdShow;
    const char* path = g_argc > 0 && g_argv && g_argv[0] ? g_argv[0] : "";
    const char* slash = std::strrchr(path, '/');
    m_strExeName = slash ? slash + 1 : path;
    if (m_strExeName.empty())
        m_strExeName = "program";
    m_pszExeName = m_strExeName.c_str();
    if (!m_pszAppName) {
        m_strAppName = afx::LoadString(AFX_IDS_APP_TITLE);
        if (m_strAppName.empty())
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName.c_str();
    }
    if (!m_pszProfileName)
        m_pszProfileName = m_pszAppName;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

BOOL CWinApp::Enable3dControls() {
    return Enable3dLook(TRUE);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = lpszRegistryKey ? m_strRegistryKey.c_str() : nullptr;
    m_pszProfileName = m_pszAppName;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = std::min(nMaxMRU, kMaxRecentFiles);
    m_settings = CSettingsStore();
    std::string path = CSettingsStore::FilePath(m_pszRegistryKey ? m_pszRegistryKey : "",
                                                m_pszProfileName ? m_pszProfileName : "");
    if (!path.empty())
        m_settings.Load(path);
    m_recentFiles.clear();
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        std::string file = m_settings.GetString("Recent File List", "File" + std::to_string(i), "");
        if (!file.empty())
            m_recentFiles.push_back(file);
    }
}

int CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) const {
    return m_settings.GetInt(lpszSection, lpszEntry, nDefault);
}

std::string CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                      LPCSTR lpszDefault) const {
    return m_settings.GetString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "");
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    ASSERT(pTemplate != nullptr);
    if (!pTemplate)
        return;
    pTemplate->LoadTemplate();
    m_templates.push_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    AfxArguments args = AfxParseArguments(g_argc, g_argv);
    rCmdInfo.m_strFileName = args.fileName;
    if (args.action != AfxArguments::Run)
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    else if (args.fileName.empty())
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    else
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Through the map, so that a program's own File New handler runs.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND))
            OnFileNew();
        break;
    case CCommandLineInfo::FileOpen:
        OpenDocumentFile(rCmdInfo.m_strFileName.c_str());
        break;
    case CCommandLineInfo::FileNothing:
        break;
    }
    return m_pMainWnd != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    ASSERT(docTemplate != nullptr);
    return docTemplate ? docTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::OnFileNew() {
    OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    AfxMessageBox("To open a document, start the program with the document's file name.");
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}
