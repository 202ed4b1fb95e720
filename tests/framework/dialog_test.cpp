// SPDX-License-Identifier: MIT
// Modal dialogs on the platform's dialog boxes: the main window owns a
// dialog without a parent and takes no input while it runs; OK and Cancel
// end it through OnOK and OnCancel; data exchange runs in both directions.
#include "window_fixture.h"

namespace fwtest {
namespace {

// Ends itself from inside its modal loop with the posted message.
class CEndingDialog : public CDialog {
public:
    CEndingDialog(UINT message, WPARAM wParam)
        : CDialog(100), m_message(message), m_wParam(wParam) {}

    std::string m_exchanges; // "in" for controls-to-object, "out" the other way
    BOOL m_bOwnerEnabledWhileRunning = -1;
    HWND m_hOwner = nullptr;

protected:
    BOOL OnInitDialog() override {
        BOOL result = CDialog::OnInitDialog();
        m_hOwner = GetWindow(m_hWnd);
        PostMessage(m_message, m_wParam, 0);
        return result;
    }
    void OnOK() override {
        m_bOwnerEnabledWhileRunning = IsWindowEnabled(m_hOwner);
        CDialog::OnOK();
    }
    void OnCancel() override {
        m_bOwnerEnabledWhileRunning = IsWindowEnabled(m_hOwner);
        CDialog::OnCancel();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        m_exchanges += pDX->m_bSaveAndValidate ? "in " : "out ";
        CDialog::DoDataExchange(pDX);
    }
    // The owner as the platform sees it.
    static HWND GetWindow(HWND dialog) { return ::GetParent(dialog); }

    UINT m_message;
    WPARAM m_wParam;
};

using Dialog = WindowTest;

TEST_F(Dialog, OkAndCancelEndTheDialogWithTheMainWindowAsOwner) {
    ASSERT_NE(MakeTemplate()->OpenDocumentFile(nullptr), nullptr);
    CWnd* main = theApp.m_pMainWnd;
    main->ShowWindow(SW_SHOW);
    main->UpdateWindow();
    Pump();

    CEndingDialog ok(WM_COMMAND, MAKEWPARAM(IDOK, 0));
    EXPECT_EQ(ok.DoModal(), IDOK);
    EXPECT_EQ(ok.m_hOwner, main->m_hWnd);
    EXPECT_FALSE(ok.m_bOwnerEnabledWhileRunning);
    EXPECT_EQ(ok.m_exchanges, "out in ");
    EXPECT_EQ(ok.m_hWnd, nullptr);

    // The close box is Cancel.
    CEndingDialog closed(WM_CLOSE, 0);
    EXPECT_EQ(closed.DoModal(), IDCANCEL);
    EXPECT_FALSE(closed.m_bOwnerEnabledWhileRunning);
    EXPECT_EQ(closed.m_exchanges, "out ");

    EXPECT_TRUE(IsWindowEnabled(main->m_hWnd));
}

TEST_F(Dialog, MissingTemplateGivesMinusOne) {
    CDialog missing(4321);
    EXPECT_EQ(missing.DoModal(), -1);
}

} // namespace
} // namespace fwtest
