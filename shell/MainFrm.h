// SPDX-License-Identifier: MIT
// The main frame both programs share: the framework's frame window with
// nothing added; its client area holds the view alone.
#pragma once

#include <framework/afxwin.h>

class CMainFrame : public CFrameWnd {
protected:
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)

public:
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

protected:
    DECLARE_MESSAGE_MAP()
};
