// SPDX-License-Identifier: MIT
// The view: a child window that fills its frame's client area and shows
// its document.
#pragma once

#include "dc.h"
#include "wnd.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

protected:
    CView();

public:
    ~CView() override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
    // Default: the framework's view class, with no background of its own.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void OnDraw(CDC* pDC) = 0;

    CDocument* GetDocument() const { return m_pDocument; }
    // The view's own map first, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

    // Heap views delete themselves after their window is gone.
    BOOL m_bAutoDelete = TRUE;

protected:
    // Paints through OnDraw.
    void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;

private:
    CFrameWnd* m_pFrame = nullptr; // the frame whose view this is, while its window lives
    friend class CDocument;
    friend class CFrameWnd;
};
