// SPDX-License-Identifier: MIT
#include "MainFrm.h"

#ifdef _DEBUG
// Lets the framework create the frame window from its runtime class, since the constructor is
// protected; the overrides pass straight on to CFrameWnd.
#define new DEBUG_NEW
static char THIS_FILE[] = "MainFrm";
#endif

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // A FALSE from here stops the window from being created.
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    return TRUE;
}

#ifdef _DEBUG
void CMainFrame::AssertValid() const {
    CFrameWnd::AssertValid();
}

void CMainFrame::Dump(CDumpContext& dc) const {
    CFrameWnd::Dump(dc);
}
#endif
