// SPDX-License-Identifier: MIT
// In-process window tests: a test application object, classes that write
// what reaches them into one trace string, and a bounded message pump.
#pragma once

#include <gtest/gtest.h>

#include "framework/afxwin.h"
#include "pump.h"

#include <functional>
#include <string>

namespace fwtest {

// Command ids of the routing tests.
constexpr UINT ID_VIEW_ONLY = 0x8001;
constexpr UINT ID_DOC_ONLY = 0x8002;
constexpr UINT ID_FRAME_ONLY = 0x8003;
constexpr UINT ID_APP_ONLY = 0x8004;
constexpr UINT ID_DOC_AND_APP = 0x8005; // the document comes first
constexpr UINT ID_NOBODY = 0x8006;

// What reached the test classes, in order, each item followed by a space.
extern std::string g_trace;

// Failures to make on purpose, reset before every test.
struct Faults {
    bool framePreCreate = false; // PreCreateWindow returns FALSE
    bool frameCreate = false;    // OnCreate returns -1 after the view is made
    bool viewCreate = false;     // OnCreate returns -1
    bool newDocument = false;    // OnNewDocument returns FALSE
    int refuseAllocation = 0;    // the n-th framework allocation from now yields null
};
extern Faults g_faults;

class CTraceDoc : public CDocument {
protected:
    CTraceDoc();
    DECLARE_DYNCREATE(CTraceDoc)

public:
    ~CTraceDoc() override;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    void OnDocOnly();
    void OnDocAndApp();
    DECLARE_MESSAGE_MAP()
};

// A view base with a handler that its derived class does not map.
class CTraceBaseView : public CView {
    DECLARE_DYNAMIC(CTraceBaseView)

protected:
    void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CTraceView : public CTraceBaseView {
protected:
    CTraceView();
    DECLARE_DYNCREATE(CTraceView)

public:
    ~CTraceView() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    BOOL m_bLastPaintErase = -1; // the paint context's erase flag of the last paint
    int m_nErases = 0;           // WM_ERASEBKGND seen

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    void OnViewOnly();
    DECLARE_MESSAGE_MAP()
};

class CTraceFrame : public CFrameWnd {
protected:
    CTraceFrame();
    DECLARE_DYNCREATE(CTraceFrame)

public:
    ~CTraceFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnFrameOnly();
    DECLARE_MESSAGE_MAP()
};

class CTraceApp : public CWinApp {
public:
    CTraceApp();
    void OnAppOnly();
    void OnDocAndApp();
    DECLARE_MESSAGE_MAP()
};

extern CTraceApp theApp;

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A template of the trace classes on resource 128 (the program's strings).
    CSingleDocTemplate* MakeTemplate();
    static bool PumpUntil(const std::function<bool()>& pred) {
        return testsupport::PumpUntil(pred);
    }
    static void Pump() { testsupport::Pump(); }
    std::string TakeTrace();

    std::size_t m_nLiveBefore = 0;
    CSingleDocTemplate* m_pTemplate = nullptr;
};

} // namespace fwtest
