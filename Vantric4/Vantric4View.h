// SPDX-License-Identifier: MIT
// The cube's view: a perspective projection, painting with a buffer swap,
// a left drag that turns the cube and a right drag that zooms.
#pragma once

#include "Vantric4Doc.h"

#include <framework/afxwin.h>

class CVantric4View : public CView {
protected:
    CVantric4View();
    DECLARE_DYNCREATE(CVantric4View)

public:
    ~CVantric4View() override;
    CVantric4Doc* GetDocument();

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    int m_bRightDrag;
    float m_fFieldOfView; // degrees, 5 to 150
    CPoint m_ptLast;
    int m_bLeftDrag;
    // Set while SwapBuffers keeps failing, so one box tells of it, not one per paint.
    BOOL m_bSwapFailing;
    int m_nPixelFormat;
    HGLRC m_hRC;

protected:
    BOOL SetupPixelFormat(HDC hDC);
    BOOL CreateRenderContext(HDC hDC);
    void BeginDrag(CPoint point);
    void EndDrag();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()
};
