// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#ifdef _DEBUG
static char THIS_FILE[] = "window_fixture";
#define new DEBUG_NEW
#endif

namespace fwtest {

std::string g_trace;
Faults g_faults;

namespace {

// The space after each item separates it from the next; TakeTrace drops the last one.
void Trace(const std::string& item) {
    g_trace += item + " ";
}

int g_allocations = 0;
// The counter goes up before the comparison, so refuseAllocation = 2 lets call 1 through, refuses
// call 2 and lets call 3 through again. Zero refuses nothing, as the first count is 1.
BOOL CountAndRefuse(std::size_t, LPCSTR, int) {
    return ++g_allocations != g_faults.refuseAllocation;
}

} // namespace

IMPLEMENT_DYNCREATE(CTraceDoc, CDocument)
BEGIN_MESSAGE_MAP(CTraceDoc, CDocument)
    ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
    ON_COMMAND(ID_DOC_AND_APP, OnDocAndApp)
END_MESSAGE_MAP()

CTraceDoc::CTraceDoc() {
    Trace("doc:new");
}
CTraceDoc::~CTraceDoc() {
    Trace("doc:delete");
}
BOOL CTraceDoc::OnNewDocument() {
    Trace("doc:OnNewDocument");
    // The base runs first, so the fault stands for a failure after the base has done its part.
    if (!CDocument::OnNewDocument() || g_faults.newDocument)
        return FALSE;
    return TRUE;
}
void CTraceDoc::Serialize(CArchive& ar) {
    Trace(ar.IsLoading() ? "doc:load" : "doc:store");
}
void CTraceDoc::OnDocOnly() {
    Trace("doc:cmd");
}
// The application maps the same command, so the trace tells which of the two handlers the routing
// reached.
void CTraceDoc::OnDocAndApp() {
    Trace("doc:shared");
}

IMPLEMENT_DYNAMIC(CTraceBaseView, CView)
BEGIN_MESSAGE_MAP(CTraceBaseView, CView)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CTraceBaseView::OnMouseMove(UINT nFlags, CPoint point) {
    Trace("baseview:move(" + std::to_string(nFlags) + "," + std::to_string(point.x) + "," +
          std::to_string(point.y) + ")");
    CView::OnMouseMove(nFlags, point);
}

IMPLEMENT_DYNCREATE(CTraceView, CTraceBaseView)
BEGIN_MESSAGE_MAP(CTraceView, CTraceBaseView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
    ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
END_MESSAGE_MAP()

CTraceView::CTraceView() {
    Trace("view:new");
}
CTraceView::~CTraceView() {
    Trace("view:delete");
}
BOOL CTraceView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CTraceBaseView::PreCreateWindow(cs);
}
// Erases are counted ahead of the message map and left out of the trace, whose exact comparisons
// they would upset.
LRESULT CTraceView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        ++m_nErases;
    return CTraceBaseView::WindowProc(message, wParam, lParam);
}
int CTraceView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // This tells whether the document was already attached when WM_CREATE arrived. A -1 from this
    // handler makes the window creation fail, and the window is then destroyed, which is why
    // view:destroy follows in that failure's trace.
    Trace(std::string("view:create(doc ") + (GetDocument() ? "set" : "null") + ")");
    if (CTraceBaseView::OnCreate(lpCreateStruct) == -1 || g_faults.viewCreate)
        return -1;
    return 0;
}
void CTraceView::OnDestroy() {
    Trace("view:destroy");
    CTraceBaseView::OnDestroy();
}
void CTraceView::OnClose() {
    Trace("view:close");
    CTraceBaseView::OnClose();
}
void CTraceView::OnSize(UINT nType, int cx, int cy) {
    Trace("view:size(" + std::to_string(nType) + "," + std::to_string(cx) + "x" +
          std::to_string(cy) + ")");
    CTraceBaseView::OnSize(nType, cx, cy);
}
void CTraceView::OnLButtonDown(UINT nFlags, CPoint point) {
    Trace("view:lbutton(" + std::to_string(nFlags) + "," + std::to_string(point.x) + "," +
          std::to_string(point.y) + ")");
    CTraceBaseView::OnLButtonDown(nFlags, point);
}
void CTraceView::OnCaptureChanged(CWnd* pWnd) {
    Trace(std::string("view:capturechanged(") +
          (pWnd == nullptr                            ? "null"
           : pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? "frame"
                                                      : "?") +
          ")");
    CTraceBaseView::OnCaptureChanged(pWnd);
}
void CTraceView::OnDraw(CDC* pDC) {
    // The cast requires a CPaintDC, which is what a view's OnPaint passes; a call with another
    // kind of DC would break it. fErase is set when the background still needs erasing.
    m_bLastPaintErase = static_cast<CPaintDC*>(pDC)->m_ps.fErase;
    Trace("view:draw");
}
void CTraceView::OnViewOnly() {
    Trace("view:cmd");
}

IMPLEMENT_DYNCREATE(CTraceFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTraceFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
END_MESSAGE_MAP()

CTraceFrame::CTraceFrame() {
    Trace("frame:new");
}
CTraceFrame::~CTraceFrame() {
    Trace("frame:delete");
}
BOOL CTraceFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs) || g_faults.framePreCreate)
        return FALSE;
    return TRUE;
}
int CTraceFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    Trace("frame:create");
    // The base's OnCreate makes the view, so the fault strikes when the view already exists and
    // cleanup has to take it down too.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1 || g_faults.frameCreate)
        return -1;
    return 0;
}
void CTraceFrame::OnDestroy() {
    Trace("frame:destroy");
    CFrameWnd::OnDestroy();
}
void CTraceFrame::OnFrameOnly() {
    Trace("frame:cmd");
}

BEGIN_MESSAGE_MAP(CTraceApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_DOC_AND_APP, OnDocAndApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTraceApp::CTraceApp() : CWinApp("Framework Tests") {}
void CTraceApp::OnAppOnly() {
    Trace("app:cmd");
}
void CTraceApp::OnDocAndApp() {
    Trace("app:shared");
}

CTraceApp theApp;

void WindowTest::SetUp() {
    g_trace.clear();
    g_faults = Faults{};
    g_allocations = 0;
    SeamReset();
    SeamRecordMessageBoxes(true);
    // This is the baseline that TearDown compares with, so nothing of the test itself may be
    // allocated before it.
    m_nLiveBefore = AfxLiveObjectCount();
}

void WindowTest::TearDown() {
    // Order matters: the hook goes first so that cleanup can allocate freely; the window goes
    // before the template, since closing it deletes the document that the template refers to; the
    // queue is emptied so that a WM_QUIT from closing does not reach the next test; and the live
    // count is compared when all of that is done.
    AfxSetAllocHook(nullptr);
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->DestroyWindow();
    delete m_pTemplate;
    m_pTemplate = nullptr;
    Pump();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SeamReset();
    EXPECT_EQ(AfxLiveObjectCount(), m_nLiveBefore) << "framework objects left behind";
}

CSingleDocTemplate* WindowTest::MakeTemplate() {
    // Call this after setting g_faults and once per test: m_pTemplate holds one template, and
    // TearDown deletes that one. The hook goes in after the template is made and loaded, so
    // allocation 1 is the first that OpenDocumentFile makes.
    m_pTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CTraceDoc), RUNTIME_CLASS(CTraceFrame),
                                         RUNTIME_CLASS(CTraceView));
    m_pTemplate->LoadTemplate();
    if (g_faults.refuseAllocation)
        AfxSetAllocHook(&CountAndRefuse);
    return m_pTemplate;
}

std::string WindowTest::TakeTrace() {
    std::string t = g_trace;
    g_trace.clear();
    if (!t.empty())
        t.pop_back();
    return t;
}

} // namespace fwtest
