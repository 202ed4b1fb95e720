// SPDX-License-Identifier: MIT
// The single-document template: document, frame and view from their class
// records; the caption; the view filling the frame; closing; cleaning up
// when any creation step fails.
#include "window_fixture.h"

namespace fwtest {
namespace {

using Template = WindowTest;

// The trace is the main check: the document exists before the frame, the view is made while the
// frame handles its own creation, and OnNewDocument runs last, when the view already has its
// document and its size.
TEST_F(Template, CreatesDocumentFrameAndViewInOrder) {
    CDocument* doc = MakeTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The menu came with the frame, so the view was made below it.
    EXPECT_NE(GetMenu(frame->m_hWnd), nullptr);
    // The size is measured, not written down, as it depends on the menu and the window borders. A
    // client area of 640 by 480 would give the item view:size(0,640x480), where 0 is
    // SIZE_RESTORED.
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(TakeTrace(), "doc:new frame:new frame:create view:new view:create(doc set) "
                           "view:size(0," +
                               std::to_string(client.Width()) + "x" +
                               std::to_string(client.Height()) + ") doc:OnNewDocument");
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CTraceFrame)));
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTraceView)));
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(doc->GetDocTemplate(), m_pTemplate);
    EXPECT_EQ(m_pTemplate->GetDocument(), doc);
    EXPECT_TRUE(IsChild(frame->m_hWnd, view->m_hWnd));
    EXPECT_EQ(GetWindowLongPtr(view->m_hWnd, GWLP_ID), AFX_IDW_PANE_FIRST);
    std::intptr_t style = GetWindowLongPtr(view->m_hWnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    std::intptr_t frameStyle = GetWindowLongPtr(frame->m_hWnd, GWL_STYLE);
    EXPECT_EQ(frameStyle & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(frame->IsWindowVisible()) << "the program shows its main window itself";
    EXPECT_FALSE(doc->IsModified());
    ASSERT_VALID(doc);
    ASSERT_VALID(frame);
    ASSERT_VALID(view);
}

// The caption follows the document: SetTitle alone must change it, with no call on the frame. The
// part after the dash is not the application's name, which the fixture sets to Framework Tests.
TEST_F(Template, CaptionIsDocumentTitleThenWindowTitle) {
    CDocument* doc = MakeTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_EQ(theApp.m_pMainWnd->GetWindowText(), "Untitled - Vantric4");
    doc->SetTitle("scene.v4");
    EXPECT_EQ(theApp.m_pMainWnd->GetWindowText(), "scene.v4 - Vantric4");
}

TEST_F(Template, ViewFillsTheClientAreaAsTheFrameResizes) {
    ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
    CWnd* frame = theApp.m_pMainWnd;
    CView* view = static_cast<CFrameWnd*>(frame)->GetActiveView();
    for (auto [width, height] : {std::pair{500, 400}, std::pair{321, 123}}) {
        frame->MoveWindow(20, 20, width, height, TRUE);
        CRect client, viewClient, viewWindow;
        frame->GetClientRect(&client);
        view->GetClientRect(&viewClient);
        // GetWindowRect answers in screen coordinates, so the frame's client origin is turned into
        // screen coordinates before the two corners are compared.
        GetWindowRect(view->m_hWnd, &viewWindow);
        POINT origin{0, 0};
        ClientToScreen(frame->m_hWnd, &origin);
        EXPECT_EQ(viewWindow.TopLeft(), CPoint(origin)) << width;
        EXPECT_EQ(viewClient.Width(), client.Width()) << width;
        EXPECT_EQ(viewClient.Height(), client.Height()) << width;
    }
}

TEST_F(Template, InvalidateWithoutEraseGivesOnePaintAndNoErase) {
    ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
    theApp.m_pMainWnd->ShowWindow(SW_SHOW);
    theApp.m_pMainWnd->UpdateWindow();
    auto* view =
        static_cast<CTraceView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
    // Showing the window may paint more than once, so the test waits for one draw, pumps what is
    // left and drops the trace. Draws and erases after that come from the calls below.
    ASSERT_TRUE(PumpUntil([&] { return g_trace.find("view:draw") != std::string::npos; }));
    Pump();
    TakeTrace();
    int erases = view->m_nErases;
    // Two invalidations before the pump merge into one update region and so into one WM_PAINT. The
    // Pump after the wait gives a second paint the chance to appear, which the exact comparison
    // would then catch.
    view->Invalidate(FALSE);
    view->Invalidate(FALSE);
    ASSERT_TRUE(PumpUntil([&] { return g_trace.find("view:draw") != std::string::npos; }));
    Pump();
    EXPECT_EQ(TakeTrace(), "view:draw");
    EXPECT_EQ(view->m_nErases, erases);
    EXPECT_FALSE(view->m_bLastPaintErase);
}

// WM_DESTROY reaches a parent before its children, so the frame's item precedes the view's. The
// view object goes with its window, then the document, and the frame object last.
TEST_F(Template, ClosingDestroysViewAndFrameAndDeletesTheDocument) {
    ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
    TakeTrace();
    theApp.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(TakeTrace(), "frame:destroy view:destroy view:delete doc:delete frame:delete");
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(m_pTemplate->GetDocument(), nullptr);
    MSG msg;
    // Closing the main window posts WM_QUIT. It is taken off the queue here, and its wParam is the
    // exit code.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(Template, FileNewAgainKeepsTheDocumentAndRunsOnNewDocument) {
    CDocument* doc = MakeTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CWnd* frame = theApp.m_pMainWnd;
    // A title other than the default makes the return to Untitled visible: the second
    // OpenDocumentFile reuses the document and frame and runs OnNewDocument on them.
    doc->SetTitle("other");
    TakeTrace();
    EXPECT_EQ(m_pTemplate->OpenDocumentFile(nullptr), doc);
    EXPECT_EQ(TakeTrace(), "doc:OnNewDocument");
    EXPECT_EQ(m_pTemplate->GetDocument(), doc);
    EXPECT_EQ(theApp.m_pMainWnd, frame);
    EXPECT_EQ(frame->GetWindowText(), "Untitled - Vantric4");
}

// "<width>x<height>" of a default frame's client area with the menu bar.
std::string DefaultClientSize() {
    // The size is kept after the first success; while it is empty, the next call measures again.
    // The frame is a plain CFrameWnd, so it writes nothing into the trace under test.
    static std::string size;
    if (size.empty()) {
        CFrameWnd* frame = new CFrameWnd;
        if (frame->LoadFrame(128)) {
            CRect client;
            frame->GetClientRect(&client);
            size = std::to_string(client.Width()) + "x" + std::to_string(client.Height());
            frame->DestroyWindow();
        } else {
            delete frame;
        }
    }
    return size;
}

struct FailureCase {
    const char* name;
    Faults faults;
    const char* trace;
    const char* box; // the message box shown, or null
};

class TemplateFailure : public WindowTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TemplateFailure, NothingIsLeftAndTheFailureIsReported) {
    const FailureCase& c = GetParam();
    // The faults go in before MakeTemplate, which reads refuseAllocation to decide whether to
    // install the allocation hook. The live count is taken after it, so equality at the end means
    // that nothing made by the open is left.
    g_faults = c.faults;
    CDocTemplate* docTemplate = MakeTemplate();
    std::size_t live = AfxLiveObjectCount(); // the template
    EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), nullptr);
    // Without the hook, the frame that DefaultClientSize makes below is neither counted nor
    // refused.
    AfxSetAllocHook(nullptr);
    // The view's first size is the client area of a default frame below its menu.
    std::string expected = c.trace;
    if (auto at = expected.find("CLIENT"); at != std::string::npos)
        expected.replace(at, 6, DefaultClientSize());
    EXPECT_EQ(TakeTrace(), expected);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(m_pTemplate->GetDocument(), nullptr);
    EXPECT_EQ(m_pTemplate->GetFrame(), nullptr);
    const auto& boxes = SeamMessageBoxes();
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "Framework Tests");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(AfxLiveObjectCount(), live);
}

// After the template, the allocations come in the order document 1, frame 2, view 3, so refusing 2
// leaves doc:new doc:delete. Failures up to the frame's creation delete the frame before the
// document; when OnNewDocument fails, the document goes first, as in a normal close, and no box is
// shown.
const FailureCase kFailures[] = {
    {"DocumentAllocation", {.refuseAllocation = 1}, "", "Failed to create the document."},
    {"FrameAllocation",
     {.refuseAllocation = 2},
     "doc:new doc:delete",
     "Failed to create the main window."},
    {"FramePreCreateWindow",
     {.framePreCreate = true},
     "doc:new frame:new frame:delete doc:delete",
     "Failed to create the main window."},
    {"ViewAllocation",
     {.refuseAllocation = 3},
     "doc:new frame:new frame:create frame:destroy frame:delete doc:delete",
     "Failed to create the main window."},
    {"ViewCreate",
     {.viewCreate = true},
     "doc:new frame:new frame:create view:new view:create(doc set) view:destroy view:delete "
     "frame:destroy frame:delete doc:delete",
     "Failed to create the main window."},
    {"FrameCreateAfterTheView",
     {.frameCreate = true},
     "doc:new frame:new frame:create view:new view:create(doc set) view:size(0,CLIENT) "
     "frame:destroy view:destroy view:delete frame:delete doc:delete",
     "Failed to create the main window."},
    {"NewDocument",
     {.newDocument = true},
     "doc:new frame:new frame:create view:new view:create(doc set) view:size(0,CLIENT) "
     "doc:OnNewDocument frame:destroy view:destroy view:delete doc:delete frame:delete",
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Steps, TemplateFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& param) {
                             // This becomes the end of the test's name, as in /ViewCreate, so it
                             // must be unique and made of letters, digits or underscores.
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace fwtest
