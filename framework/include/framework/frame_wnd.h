// SPDX-License-Identifier: MIT
// The frame window: a top-level window with the menu, icon and title of one
// resource id, whose client area holds one view.
#pragma once

#include "wnd.h"

#include <string>

class CView;
class CDocument;
class CDocTemplate;

// What a frame needs to make its view: the view's class and its document.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
    // Defaults: the framework's frame class; the style and placement that
    // LoadFrame put in.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Creates the frame from resource nIDResource: the title is the first
    // line of that string, and the menu and icon group of that id are the
    // frame's. pContext names the view to create in the client area.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    BOOL OnCmdMsg(UINT nID, int nCode) override;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pView) { m_pViewActive = pView; }
    CDocument* GetActiveDocument() const { return m_pDocument; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }

    // Caption: "<document title> - <frame title>", or the frame title alone.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // The view fills the client area.
    virtual void RecalcLayout();

    // Heap frames delete themselves after their window is gone.
    BOOL m_bAutoDelete = TRUE;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CView* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Closes the frame's document (through its template), then deletes the
    // frame if it is a heap frame.
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    std::string m_strTitle;
    CView* m_pViewActive = nullptr;
    CDocument* m_pDocument = nullptr;
    HICON m_hIcon = nullptr;
};
