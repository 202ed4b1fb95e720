// SPDX-License-Identifier: MIT
// The frame window: creation from a resource id, its one view, its title,
// closing, and the routing of commands.
#include "internal.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = afx::FrameClassName();
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_strTitle = afx::Field(afx::LoadString(nIDResource), CDocTemplate::windowTitle);
    HINSTANCE instance = AfxGetInstanceHandle();
    // Given at creation, the menu is in place before WM_CREATE, so the view
    // is made in the client area below it; the window destroys it.
    HMENU menu = LoadMenu(instance, MAKEINTRESOURCE(nIDResource));
    if (!CreateEx(0, nullptr, m_strTitle.c_str(), dwDefaultStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                  menu, pContext)) {
        if (menu)
            DestroyMenu(menu); // fails harmlessly when the window took it with it
        return FALSE;
    }
    // The frame keeps its icon until its window has gone.
    m_hIcon = LoadIcon(instance, MAKEINTRESOURCE(nIDResource));
    if (m_hIcon) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    return OnCreateClient(lpCreateStruct, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
    if (!pContext)
        return TRUE; // a frame without a view
    m_pDocument = pContext->m_pCurrentDoc;
    return !pContext->m_pNewViewClass || CreateView(pContext) != nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    if (!object)
        return nullptr;
    if (!object->IsKindOf(RUNTIME_CLASS(CView))) {
        ASSERT(!"the view class is not derived from CView");
        delete object;
        return nullptr;
    }
    auto* view = static_cast<CView*>(object);
    view->m_pFrame = this;
    // The document is known before WM_CREATE, so the view's OnCreate can use it.
    if (pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(view);
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, static_cast<DWORD>(WS_CHILD | WS_VISIBLE), client, this,
                      nID, pContext)) {
        delete view; // leaves its document
        return nullptr;
    }
    if (!m_pViewActive)
        m_pViewActive = view;
    return view;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::RecalcLayout() {
    if (!m_pViewActive || !m_pViewActive->m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_pViewActive->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::OnClose() {
    if (m_pDocument && !m_pDocument->CanCloseFrame(this))
        return;
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::PostNcDestroy() {
    // A view still inside a handler when the frame went (Alt+F4 on the view)
    // is finished with after this object is gone: it must not reach back.
    if (m_pViewActive && m_pViewActive->m_pFrame == this)
        m_pViewActive->m_pFrame = nullptr;
    m_pViewActive = nullptr;
    if (m_hIcon) {
        DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    if (CDocument* document = m_pDocument) {
        m_pDocument = nullptr;
        if (CDocTemplate* docTemplate = document->GetDocTemplate())
            docTemplate->CloseDocument(document);
    }
    if (m_bAutoDelete)
        delete this;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    std::string title = m_strTitle;
    if (bAddToTitle && m_pDocument)
        title = m_strTitle.empty() ? m_pDocument->GetTitle()
                                   : m_pDocument->GetTitle() + " - " + m_strTitle;
    SetWindowText(title.c_str());
    // The view carries its document's title: what a screen reader names it by.
    if (m_pViewActive && m_pDocument && m_pViewActive->GetSafeHwnd())
        ::SetWindowText(m_pViewActive->GetSafeHwnd(), m_pDocument->GetTitle().c_str());
}

// Commands take one route: the active view, which hands them on to its
// document; then the frame; then the application. The first map with an
// entry for the command handles it.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode);
}

void CFrameWnd::AssertValid() const {
    CWnd::AssertValid();
    if (m_pViewActive)
        ASSERT(m_pViewActive->GetDocument() == m_pDocument);
}

void CFrameWnd::Dump(CDumpContext& dc) const {
    CWnd::Dump(dc);
    dc << "m_strTitle = " << m_strTitle << "\n";
    dc << "m_pViewActive = " << static_cast<const void*>(m_pViewActive) << "\n";
}
