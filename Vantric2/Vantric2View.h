// SPDX-License-Identifier: MIT
// The triangle's view: an orthographic 500 by 500 space with its origin at
// the top left, stretched to the client area; single-buffered, ends each
// paint with a flush.
#pragma once

#include "Vantric2Doc.h"

#include <framework/afxwin.h>

class CVantric2View : public CView {
protected:
    CVantric2View();
    DECLARE_DYNCREATE(CVantric2View)

public:
    ~CVantric2View() override;
    CVantric2Doc* GetDocument();

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    HGLRC m_hRC;
    int m_nPixelFormat;

protected:
    BOOL SetupPixelFormat(HDC hDC);
    BOOL CreateRenderContext(HDC hDC);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
