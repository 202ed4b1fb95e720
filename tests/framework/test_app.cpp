// SPDX-License-Identifier: MIT
// A small framework program, started through the framework's own main and
// entry by framework_app_test. It writes what happens on stdout, one line
// each. FWTEST_MODE: "exit" ends through File > Exit after the first paint;
// "leak" leaves an object allocated and fails InitInstance; "settings"
// prints a value read from the settings store. FWTEST_RECORD_BOXES=1 records
// message boxes instead of showing them.
#include "framework/afxwin.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _DEBUG
// DEBUG_NEW hands this name and the line number to the allocation, so a leak report can point at
// the place.
static char THIS_FILE[] = "TestApp";
#define new DEBUG_NEW
#endif

namespace {

// Each line is flushed at once, because stdout into a pipe is buffered in blocks and lines could
// be lost if the program died.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// An unset variable gives an empty string, which matches none of the modes, so the program runs
// normally.
std::string Mode() {
    const char* mode = std::getenv("FWTEST_MODE");
    return mode ? mode : "";
}

} // namespace

class CTestDoc : public CDocument {
protected:
    CTestDoc() { Say("doc:new"); }
    DECLARE_DYNCREATE(CTestDoc)

public:
    ~CTestDoc() override { Say("doc:delete"); }
    BOOL OnNewDocument() override {
        Say("doc:OnNewDocument");
        return CDocument::OnNewDocument();
    }
    void Serialize(CArchive& ar) override { Say(ar.IsStoring() ? "doc:store" : "doc:load"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
protected:
    CTestFrame() { Say("frame:new"); }
    DECLARE_DYNCREATE(CTestFrame)

public:
    ~CTestFrame() override { Say("frame:delete"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
END_MESSAGE_MAP()

class CTestView : public CView {
protected:
    CTestView() { Say("view:new"); }
    DECLARE_DYNCREATE(CTestView)

public:
    ~CTestView() override { Say("view:delete"); }
    void OnDraw(CDC*) override {}

protected:
    bool m_bPainted = false;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        Say("view:WM_CREATE");
        return CView::OnCreate(lpCreateStruct);
    }
    void OnDestroy() {
        Say("view:WM_DESTROY");
        CView::OnDestroy();
    }
    void OnPaint() {
        // The paint DC is made before the early return: its BeginPaint validates the window, and
        // without it WM_PAINT would keep coming back.
        CPaintDC dc(this);
        if (m_bPainted)
            return;
        m_bPainted = true;
        CFrameWnd* frame = GetParentFrame();
        Say(std::string("view:first paint, frame ") +
            (frame->IsWindowVisible() ? "visible" : "hidden"));
        Say("caption " + frame->GetWindowText());
        // The command is posted, not sent, so that OnPaint returns and its DC is released before
        // the windows are closed.
        if (Mode() == "exit")
            frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, CN_COMMAND), 0);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTestApp theApp;

BOOL CTestApp::InitInstance() {
    Say("InitInstance " + std::string(m_pszAppName));
    if (const char* record = std::getenv("FWTEST_RECORD_BOXES"); record && *record == '1')
        SeamRecordMessageBoxes(true);
    Enable3dControls();
    if (Mode() == "leak") {
        // The number printed must be that of the allocation, so the new expression has to stay on
        // the line right after this one; a comment or blank line between them breaks the match
        // with a leak report.
        int line = __LINE__ + 1;
        CObject* leaked = new CCmdTarget;
        Say("leaking " + std::to_string(line) + ": " +
            (leaked ? std::to_string(sizeof(CCmdTarget)) : "nothing"));
        return FALSE;
    }
    // This mode goes on with the normal start afterwards. The key is set before the read because
    // it selects the store; -1 in the output is the default for an absent value.
    if (Mode() == "settings") {
        SetRegistryKey("Local AppWizard-Generated Applications");
        LoadStdProfileSettings(0);
        Say("setting " + std::to_string(GetProfileInt("Settings", "PreviewPages", -1)));
    }
    // The template must be registered before ProcessShellCommand, whose file-new command opens the
    // first document through it.
    AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                          RUNTIME_CLASS(CTestView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) {
        Say("ProcessShellCommand failed");
        return FALSE;
    }
    // This line goes out before ShowWindow, so the output shows whether the first paint came
    // before or after the show.
    Say("show");
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CTestApp::ExitInstance() {
    int code = CWinApp::ExitInstance();
    Say("ExitInstance " + std::to_string(code));
    return code;
}
