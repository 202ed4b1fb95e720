// SPDX-License-Identifier: MIT
// Message maps and command routing, one chain per case; each case asserts
// the whole trace of what ran.
#include "window_fixture.h"

namespace fwtest {
namespace {

class Routing : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
        frame_ = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        ASSERT_NE(frame_, nullptr);
        view_ = frame_->GetActiveView();
        ASSERT_NE(view_, nullptr);
        Pump();
        TakeTrace();
    }
    std::string Command(UINT id) {
        frame_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CN_COMMAND), 0);
        return TakeTrace();
    }
    CFrameWnd* frame_ = nullptr;
    CView* view_ = nullptr;
};

TEST_F(Routing, CommandsFollowViewDocumentFrameApplication) {
    EXPECT_EQ(Command(ID_VIEW_ONLY), "view:cmd");
    EXPECT_EQ(Command(ID_DOC_ONLY), "doc:cmd");
    EXPECT_EQ(Command(ID_FRAME_ONLY), "frame:cmd");
    EXPECT_EQ(Command(ID_APP_ONLY), "app:cmd");
    EXPECT_EQ(Command(ID_DOC_AND_APP), "doc:shared");
    EXPECT_EQ(Command(ID_NOBODY), "");
}

TEST_F(Routing, CommandFromTheViewsOwnWindowTakesTheViewsChainOnly) {
    // The view hands on to its document, not up to the frame or the application.
    view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DOC_ONLY, CN_COMMAND), 0);
    view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ONLY, CN_COMMAND), 0);
    EXPECT_EQ(TakeTrace(), "doc:cmd");
}

TEST_F(Routing, MessageWithoutAnEntryReachesTheBaseClassHandler) {
    view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<unsigned>(-5), 7));
    EXPECT_EQ(TakeTrace(), "baseview:move(1,-5,7)");

    // WM_PAINT is in CView's map: the paint context, OnDraw, and the update
    // region validated when the context ends.
    frame_->ShowWindow(SW_SHOW);
    frame_->UpdateWindow();
    Pump();
    TakeTrace();
    view_->Invalidate(FALSE);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(view_->m_hWnd, &update, FALSE));
    view_->SendMessage(WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(view_->m_hWnd, &update, FALSE));
    EXPECT_EQ(TakeTrace(), "view:draw");
}

TEST_F(Routing, HandlersGetTheirArgumentsUnpacked) {
    view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT,
                       MAKELPARAM(12, static_cast<unsigned>(-3)));
    view_->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200));
    view_->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame_->m_hWnd));
    view_->SendMessage(WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(TakeTrace(), "view:lbutton(5,12,-3) view:size(2,300x200) "
                           "view:capturechanged(frame) view:capturechanged(null)");
}

TEST_F(Routing, MessageInNoMapReachesTheDefaultHandling) {
    view_->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("set by default"));
    EXPECT_EQ(view_->GetWindowText(), "set by default");
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(Routing, BaseHandlerEndsInTheDefaultHandlingOfTheCurrentMessage) {
    // The view's WM_CLOSE handler calls its base's, whose default handling
    // (DefWindowProc) destroys the window.
    view_->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(TakeTrace(), "view:close view:destroy view:delete");
    EXPECT_EQ(frame_->GetActiveView(), nullptr);
}

TEST_F(Routing, ExitCommandClosesTheMainWindow) {
    EXPECT_EQ(Command(ID_APP_EXIT),
              "frame:destroy view:destroy view:delete doc:delete frame:delete");
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

// Alt+F4 reaches the view, which has the focus; the frame, and the view
// with it, go while the view is still handling the key, so the view is
// finished with last, after the frame's object has been deleted.
TEST_F(Routing, AltF4OnTheViewClosesTheFrameAroundIt) {
    view_->SendMessage(WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29);
    EXPECT_EQ(TakeTrace(), "frame:destroy view:destroy doc:delete frame:delete view:delete");
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

} // namespace
} // namespace fwtest

namespace fwtest {
namespace {

using MessageBoxes = WindowTest;

TEST_F(MessageBoxes, FormattedBoxTakesOneIntegerAndTheApplicationsName) {
    EXPECT_EQ(AfxFormattedMessageBox("SetPixelFormat returned error code %d.", -5), IDOK);
    ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
    AfxFormattedMessageBox("%%%5d%%", 42, MB_ICONEXCLAMATION);
    testing::internal::CaptureStderr();
    AfxFormattedMessageBox("%s at %d", 7); // a string conversion would read nothing
    std::string err = testing::internal::GetCapturedStderr();
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, CN_COMMAND), 0);

    const auto& boxes = SeamMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "SetPixelFormat returned error code -5.");
    EXPECT_EQ(boxes[0].caption, "Framework Tests");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].owner, nullptr) << "no main window yet";
    EXPECT_EQ(boxes[1].text, "%   42%");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[1].owner, theApp.m_pMainWnd->m_hWnd);
    EXPECT_EQ(boxes[2].text, "%s at %d");
#ifdef _DEBUG
    EXPECT_NE(err.find("assertion failed"), std::string::npos) << err;
#endif
    // File Open has no file chooser: it says how to open a file.
    EXPECT_NE(boxes[3].text.find("file name"), std::string::npos) << boxes[3].text;
}

} // namespace
} // namespace fwtest
