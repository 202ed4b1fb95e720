// SPDX-License-Identifier: MIT
#include "Vantric2View.h"

#include "GLBinding.h"
#include "triangle_scene.h"

#include <GL/gl.h>

#ifdef _DEBUG
// Draws the triangle with OpenGL in a window of its own. OnCreate sets the pixel format and then
// makes the rendering context from the same device context, since a context depends on the format.
// After that OnSize sets the projection, OnPaint draws with it, and OnDestroy gives the context
// up.
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric2View";
#endif

// Single-buffered, so the layer can also draw into the window.
constexpr DWORD kPixelFormatFlags =
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_ACCELERATED;

IMPLEMENT_DYNCREATE(CVantric2View, CView)

BEGIN_MESSAGE_MAP(CVantric2View, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CVantric2View::CVantric2View() {
    m_hRC = nullptr;
    m_nPixelFormat = 0;
}

CVantric2View::~CVantric2View() = default;

BOOL CVantric2View::PreCreateWindow(CREATESTRUCT& cs) {
    // OpenGL drawing needs both clip styles, or it could paint over sibling and child windows.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int CVantric2View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    HDC hDC = ::GetDC(GetSafeHwnd());
    // Only -1 stops the window's creation, so a failure here leaves a window whose m_hRC is still
    // null.
    if (!SetupPixelFormat(hDC))
        return 0;
    CreateRenderContext(hDC);
    return 0;
}

BOOL CVantric2View::SetupPixelFormat(HDC hDC) {
    return glview::SetupPixelFormat(hDC, kPixelFormatFlags, m_nPixelFormat);
}

BOOL CVantric2View::CreateRenderContext(HDC hDC) {
    return glview::CreateRenderContext(hDC, m_hRC);
}

void CVantric2View::OnDestroy() {
    glview::ReleaseRenderContext(m_hRC);
    CView::OnDestroy();
}

void CVantric2View::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    scene::SetTriangleProjection(cx, cy);
}

void CVantric2View::OnPaint() {
    // Constructing the CPaintDC marks the window as painted; without it WM_PAINT would keep
    // coming.
    CPaintDC dc(this);
    scene::DrawTriangle();
    glFlush();
}

void CVantric2View::OnDraw(CDC* /*pDC*/) {
    CVantric2Doc* pDoc = GetDocument();
    ASSERT_VALID(pDoc);
}

CVantric2Doc* CVantric2View::GetDocument() {
    ASSERT(m_pDocument->IsKindOf(RUNTIME_CLASS(CVantric2Doc)));
    return static_cast<CVantric2Doc*>(m_pDocument);
}

#ifdef _DEBUG
void CVantric2View::AssertValid() const {
    CView::AssertValid();
}

void CVantric2View::Dump(CDumpContext& dc) const {
    CView::Dump(dc);
}
#endif
