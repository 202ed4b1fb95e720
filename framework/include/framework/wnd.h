// SPDX-License-Identifier: MIT
// A window object bound to a platform window. Messages reach it through the
// framework's window procedure and its message map; whatever the map does
// not handle, and every handler that calls its base's handler, ends in
// Default(): DefWindowProc with the message being handled.
#pragma once

#include "cmd_target.h"
#include "geometry.h"
#include "platform/platform.h"

#include <string>

class CFrameWnd;
struct CCreateContext;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    HWND m_hWnd = nullptr;

    CWnd();
    // Destroys a window that is still there, without calling back into this object.
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The framework's object of a window created through it, else null.
    static CWnd* FromHandle(HWND hWnd);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // PreCreateWindow may change every field first. lpParam reaches WM_CREATE
    // as lpCreateParams. A window whose creation fails leaves its object to
    // the caller; no PostNcDestroy runs for it.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    // A child window with the given rectangle (parent's client coordinates) and id.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    // The object may be deleted by the time this returns (PostNcDestroy).
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    void GetClientRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    BOOL IsWindowVisible() const;
    CWnd* SetCapture(); // result: the framework object that had the capture, or null
    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    void SetWindowText(LPCSTR lpszString);
    std::string GetWindowText() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

protected:
    // Map lookup, then DefWindowProc for what no entry handles.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_COMMAND: the command goes to OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs after WM_NCDESTROY, once no message of this window is being handled
    // any more; the window handle is already gone.
    virtual void PostNcDestroy();
    // The default handling of the message being handled now.
    LRESULT Default();

    // Handlers for the map entries; each runs the default handling.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_msgCur{};
    int m_nDispatchDepth = 0;         // messages of this window being handled now
    bool m_bNcDestroyPending = false; // WM_NCDESTROY seen, PostNcDestroy not yet run
    bool m_bCreating = false;

    friend LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hWnd);
    void Detach();
};

// The window procedure of every window class the framework registers.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
