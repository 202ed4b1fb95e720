// SPDX-License-Identifier: MIT
#include "inproc.h"

#include "MainFrm.h"
#include "Resource.h"
#include "xvfb.h"

#include <platform/seam.h>

#include <cstring>

namespace {

// Runs the tests from InitInstance, so they see the application the
// framework entry has set up (name, resources, display).
class CTestApp : public CWinApp {
public:
    int m_nTestResult = 1;
    BOOL InitInstance() override {
        m_nTestResult = RUN_ALL_TESTS();
        return FALSE;
    }
};
CTestApp theApp;

} // namespace

namespace inproc {

Opened Open(CRuntimeClass* docClass, CRuntimeClass* viewClass, bool show) {
    auto* pTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, docClass, RUNTIME_CLASS(CMainFrame), viewClass);
    theApp.AddDocTemplate(pTemplate);
    Opened o;
    o.doc = pTemplate->OpenDocumentFile(nullptr);
    o.frame = pTemplate->GetFrame();
    o.view = o.frame ? o.frame->GetActiveView() : nullptr;
    if (o.frame && show) {
        o.frame->ShowWindow(SW_SHOW);
        o.frame->UpdateWindow();
        Pump();
    }
    return o;
}

void Close(Opened& opened) {
    if (opened.frame)
        opened.frame->DestroyWindow();
    Pump();
    opened = {};
}

} // namespace inproc

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!testsupport::StartSharedXvfb())
        return 1;
    AfxSetArguments(1, argv); // gtest's own options are not the program's
    AfxWinMain(GetModuleHandle(nullptr), nullptr, argv[0] + std::strlen(argv[0]), SW_SHOW);
    return theApp.m_nTestResult;
}
