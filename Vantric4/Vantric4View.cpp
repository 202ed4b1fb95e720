// SPDX-License-Identifier: MIT
#include "Vantric4View.h"

#include "GLBinding.h"
#include "cube_scene.h"

#ifdef _DEBUG
// Shows the cube and turns mouse drags into rotation or zoom. The rotation angles live in the
// document, which draws the scene, while the field of view lives here and reaches OpenGL through
// OnSize. A mouse move changes one of these and invalidates the window, and OnPaint later draws
// and swaps the buffers. The pixel format must be set before the rendering context is created, and
// both precede any drawing.
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric4View";
#endif

// Double-buffered, because OnPaint shows each picture with SwapBuffers.
constexpr DWORD kPixelFormatFlags =
    PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_ACCELERATED;
// A perspective projection breaks down at 0 and 180 degrees, so zooming stops well short of both.
constexpr float kMinFieldOfView = 5.0f;
constexpr float kMaxFieldOfView = 150.0f;

IMPLEMENT_DYNCREATE(CVantric4View, CView)

BEGIN_MESSAGE_MAP(CVantric4View, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CVantric4View::CVantric4View() {
    m_bRightDrag = 0;
    // The same angle as the bare benchmark programs use, so an unzoomed view has their projection.
    m_fFieldOfView = 45.0f;
    m_bLeftDrag = 0;
    m_bSwapFailing = FALSE;
    m_nPixelFormat = 0;
    m_hRC = nullptr;
}

CVantric4View::~CVantric4View() = default;

BOOL CVantric4View::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int CVantric4View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    HDC hDC = ::GetDC(GetSafeHwnd());
    if (!SetupPixelFormat(hDC))
        return 0;
    CreateRenderContext(hDC);
    return 0;
}

BOOL CVantric4View::SetupPixelFormat(HDC hDC) {
    return glview::SetupPixelFormat(hDC, kPixelFormatFlags, m_nPixelFormat);
}

BOOL CVantric4View::CreateRenderContext(HDC hDC) {
    return glview::CreateRenderContext(hDC, m_hRC);
}

void CVantric4View::OnDestroy() {
    glview::ReleaseRenderContext(m_hRC);
    CView::OnDestroy();
}

void CVantric4View::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);

    scene::SetCubeProjection(cx, cy, static_cast<double>(m_fFieldOfView));
}

void CVantric4View::OnPaint() {
    CPaintDC dc(this);
    CVantric4Doc* pDoc = GetDocument();
    pDoc->RenderScene();
    if (SwapBuffers(dc.m_hDC)) {
        m_bSwapFailing = FALSE;
    } else {
        // Read straight after the failed swap, before another call can replace the error code.
        DWORD code = GetLastError();
        if (!m_bSwapFailing) {
            // Set before reporting, so a paint that arrives during the report does not start a
            // second one.
            m_bSwapFailing = TRUE;
            glview::ReportError("SwapBuffers returned error code %d.", code);
        }
    }
}

// The mouse is captured from a press until the last button is released, so
// a release outside the window still ends the drag.
void CVantric4View::BeginDrag(CPoint point) {
    // Both buttons share this point, so pressing the second during a drag restarts the measuring
    // here and drops a carried odd pixel.
    m_ptLast = point;
    if (::GetCapture() != GetSafeHwnd())
        SetCapture();
}

void CVantric4View::EndDrag() {
    // The callers clear their own flag first, so the capture stays while the other button is still
    // down.
    if (!m_bLeftDrag && !m_bRightDrag && ::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
}

void CVantric4View::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bLeftDrag = 1;
    BeginDrag(point);
    CView::OnLButtonDown(nFlags, point);
}

void CVantric4View::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bLeftDrag = 0;
    EndDrag();
    CView::OnLButtonUp(nFlags, point);
}

void CVantric4View::OnRButtonDown(UINT nFlags, CPoint point) {
    m_bRightDrag = 1;
    BeginDrag(point);
    CView::OnRButtonDown(nFlags, point);
}

void CVantric4View::OnRButtonUp(UINT nFlags, CPoint point) {
    m_bRightDrag = 0;
    EndDrag();
    CView::OnRButtonUp(nFlags, point);
}

void CVantric4View::OnCaptureChanged(CWnd* pWnd) {
    // Whoever took the mouse also took the rest of the drag.
    m_bLeftDrag = 0;
    m_bRightDrag = 0;
    CView::OnCaptureChanged(pWnd);
}

void CVantric4View::OnMouseMove(UINT nFlags, CPoint point) {
    // Each step is half the movement, in whole degrees rounded toward zero. The
    // last point advances only by the pixels that became degrees, so an odd
    // pixel is carried to the next move and a slow drag turns as far as a fast one.
    if (m_bLeftDrag) {
        CVantric4Doc* pDoc = GetDocument();
        // From (100,100) to (103,95), d is (-3,5), so nTurnX is 2 and nTurnZ is -1. The last point
        // becomes (102,96), leaving one pixel each way for the next move; the X angle falls by 2
        // and the Z angle rises by 1.
        CPoint d = m_ptLast - point;
        int nTurnX = d.y / 2;
        int nTurnZ = d.x / 2;
        m_ptLast = m_ptLast - CPoint(2 * nTurnZ, 2 * nTurnX);
        pDoc->m_dAngleZ -= static_cast<double>(nTurnZ);
        pDoc->m_dAngleX -= static_cast<double>(nTurnX);
        // FALSE skips erasing the background, which the scene clears for itself.
        Invalidate(FALSE);
    }
    // With both buttons down, the turn above has already used up the even pixels, so nZoom is 0
    // and the field of view stays.
    if (m_bRightDrag) {
        CPoint d = m_ptLast - point;
        int nZoom = d.y / 2;
        m_ptLast = m_ptLast - CPoint(0, 2 * nZoom); // a clamped zoom uses up its pixels too
        // Dragging down 20 pixels gives nZoom -10, so 45 degrees widen to 55 and the cube looks
        // smaller. Dragging up 100 pixels would give -5, which is held at 5.
        m_fFieldOfView -= static_cast<float>(nZoom);
        if (m_fFieldOfView < kMinFieldOfView)
            m_fFieldOfView = kMinFieldOfView;
        if (m_fFieldOfView > kMaxFieldOfView)
            m_fFieldOfView = kMaxFieldOfView;
        CRect rect;
        GetClientRect(&rect);
        // The window keeps its size; this call only rebuilds the projection with the new field of
        // view.
        OnSize(SIZE_RESTORED, rect.right - rect.left, rect.bottom - rect.top);
        Invalidate(FALSE);
    }
    CView::OnMouseMove(nFlags, point);
}

void CVantric4View::OnDraw(CDC* /*pDC*/) {
    CVantric4Doc* pDoc = GetDocument();
    ASSERT_VALID(pDoc);
}

CVantric4Doc* CVantric4View::GetDocument() {
    // Checked in debug builds only; the cast itself verifies nothing.
    ASSERT(m_pDocument->IsKindOf(RUNTIME_CLASS(CVantric4Doc)));
    return static_cast<CVantric4Doc*>(m_pDocument);
}

#ifdef _DEBUG
void CVantric4View::AssertValid() const {
    CView::AssertValid();
}

void CVantric4View::Dump(CDumpContext& dc) const {
    CView::Dump(dc);
}
#endif
