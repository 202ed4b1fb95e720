// SPDX-License-Identifier: MIT
// Compiled, not run: with SIGNATURE 0 every handler has its right type; each
// other value gives one handler a wrong type, which must not compile.
#include "framework/afxwin.h"

class CSignatureView : public CView {
public:
    void OnDraw(CDC*) override {}

protected:
#if SIGNATURE == 1
    void OnCreate(LPCREATESTRUCT lpCreateStruct); // returns nothing
#else
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
#endif
#if SIGNATURE == 2
    void OnSize(int nType, int cx, int cy); // int, not UINT
#else
    void OnSize(UINT nType, int cx, int cy);
#endif
#if SIGNATURE == 3
    void OnMouseMove(UINT nFlags, POINT point); // POINT, not CPoint
#else
    void OnMouseMove(UINT nFlags, CPoint point);
#endif
#if SIGNATURE == 4
    int OnCommandX(); // a command handler returns nothing
#else
    void OnCommandX();
#endif
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSignatureView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(0x8000, OnCommandX)
END_MESSAGE_MAP()
