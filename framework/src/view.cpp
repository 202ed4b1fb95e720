// SPDX-License-Identifier: MIT
#include "internal.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = afx::ViewClassName();
    return TRUE;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode);
}

void CView::PostNcDestroy() {
    if (m_pFrame && m_pFrame->GetActiveView() == this)
        m_pFrame->SetActiveView(nullptr);
    m_pFrame = nullptr;
    if (m_bAutoDelete)
        delete this;
}

void CView::AssertValid() const {
    CWnd::AssertValid();
    if (m_pDocument) {
        const std::vector<CView*>& views = m_pDocument->GetViews();
        ASSERT(std::find(views.begin(), views.end(), this) != views.end());
    }
}

void CView::Dump(CDumpContext& dc) const {
    CWnd::Dump(dc);
    dc << "m_pDocument = " << static_cast<const void*>(m_pDocument) << "\n";
}
