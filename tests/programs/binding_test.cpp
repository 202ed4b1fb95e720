// SPDX-License-Identifier: MIT
// The OpenGL binding of the cube's view in this process, with platform calls
// made to fail on purpose: which calls are made, which box is shown, what the
// view holds afterwards, and what its destruction releases.
#include "Vantric4Doc.h"
#include "Vantric4View.h"
#include "inproc.h"

#include <platform/seam.h>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Opens the cube's view in this process while chosen platform calls fail, and compares what
// happens with a table of expected paths. Each row gives the failures to arm and the calls, box
// and view state they should lead to. The test arms the seam before opening the window, checks the
// result, then restarts the log so that closing is judged alone. A separate test checks the window
// styles without creating a window.
struct Case {
    const char* name;
    std::vector<std::pair<SeamCall, DWORD>> failures;
    Calls creation;    // seam calls of OnCreate, in order
    const char* box;   // the one message box, or null
    int pixelFormat;   // -1: the chosen one (> 1 on this server)
    bool context;      // m_hRC not null afterwards
    Calls destruction; // seam calls of OnDestroy
};

// Creation stops at the call that fails, with one box naming it. ChoosePixelFormat is the
// exception: on failure the path goes on with format 1 and shows no box for it. When
// wglMakeCurrent fails the context exists but is not current, so destruction deletes it without
// unbinding first.
const Case kCases[] = {
    {"AllSucceed",
     {},
     {"GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext", "wglMakeCurrent"},
     nullptr,
     -1,
     true,
     {"wglMakeCurrent", "wglDeleteContext"}},
    {"NothingChosenFallsBackToFormatOne",
     {{SeamCall::ChoosePixelFormat, 0}},
     {"GetDC", "ChoosePixelFormat", "DescribePixelFormat", "SetPixelFormat", "wglCreateContext",
      "wglMakeCurrent"},
     nullptr,
     1,
     true,
     {"wglMakeCurrent", "wglDeleteContext"}},
    {"DescribeFails",
     {{SeamCall::ChoosePixelFormat, 0}, {SeamCall::DescribePixelFormat, 2000}},
     {"GetDC", "ChoosePixelFormat", "DescribePixelFormat"},
     "DescribePixelFormat returned error code 2000.",
     1,
     false,
     {}},
    {"SetFails",
     {{SeamCall::SetPixelFormat, 2000}},
     {"GetDC", "ChoosePixelFormat", "SetPixelFormat"},
     "SetPixelFormat returned error code 2000.",
     -1,
     false,
     {}},
    {"CreateContextFails",
     {{SeamCall::wglCreateContext, 2000}},
     {"GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext"},
     "wglCreateContext returned error code 2000.",
     -1,
     false,
     {}},
    {"MakeCurrentFailsAndTheContextIsKeptForDestroy",
     {{SeamCall::wglMakeCurrent, 170}},
     {"GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext", "wglMakeCurrent"},
     "wglMakeCurrent returned error code 170.",
     -1,
     true,
     {"wglDeleteContext"}},
};

// Makes gtest print the row's name in a failure instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Binding : public testing::TestWithParam<Case> {
protected:
    // Recording is turned on after the reset, which starts the seam afresh.
    void SetUp() override {
        SeamReset();
        SeamRecordMessageBoxes(true);
    }
    void TearDown() override { SeamReset(); }
};

// The binding's calls only: painting adds its own (GetDC, SwapBuffers).
Calls binding_calls(const Calls& log) {
    // Only SwapBuffers is dropped. GetDC has to stay because each creation list begins with it, so
    // a GetDC made by painting would show up as a difference.
    Calls out;
    for (const auto& c : log)
        if (c != "SwapBuffers")
            out.push_back(c);
    return out;
}

} // namespace

TEST_P(Binding, CallsBoxAndState) {
    const Case& c = GetParam();
    // Armed before the window opens, since the binding runs during creation. The count of 1 spends
    // the failure on the first matching call.
    for (auto [call, code] : c.failures)
        SeamFail(call, code, 1);
    SeamLogCalls(true);
    inproc::Opened o = inproc::Open(RUNTIME_CLASS(CVantric4Doc), RUNTIME_CLASS(CVantric4View),
                                    /*show=*/false);
    ASSERT_TRUE(o) << "the window opens whatever the binding met";
    auto* view = static_cast<CVantric4View*>(o.view);
    EXPECT_EQ(binding_calls(SeamCallLog()), c.creation);

    // This refers to the seam's own record, so it must be read before the SeamReset below empties
    // it.
    const auto& boxes = SeamMessageBoxes();
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "Vantric4");
        EXPECT_EQ(boxes[0].type, UINT{MB_OK});
    } else {
        // gtest evaluates the streamed text only when the check fails, so boxes[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
    // The chosen format has to be above 1, or it could not be told from the fallback.
    if (c.pixelFormat == -1) {
        EXPECT_GT(view->m_nPixelFormat, 1);
    } else {
        EXPECT_EQ(view->m_nPixelFormat, c.pixelFormat);
    }
    EXPECT_EQ(view->m_hRC != nullptr, c.context);
    // A row with both a context and a box is the failed wglMakeCurrent, where the context is not
    // current.
    if (c.context && c.box == nullptr) {
        EXPECT_EQ(wglGetCurrentContext(), view->m_hRC);
    }

    EXPECT_TRUE(IsWindow(view->GetSafeHwnd()));

    // Clears the creation calls and any unused failure. Recording and logging are then turned on
    // again, as the reset ends both.
    SeamReset();
    SeamRecordMessageBoxes(true);
    SeamLogCalls(true);
    inproc::Close(o);
    EXPECT_EQ(binding_calls(SeamCallLog()), c.destruction);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, Binding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& c) {
                             return std::string(c.param.name);
                         });

TEST(BindingStyle, ClipStylesAreOnlyAdded) {
    struct StyleCase {
        // The first style gains both clip bits, the second only WS_CLIPCHILDREN, and the third has
        // both already and must come back unchanged.
        DWORD in;
    } cases[] = {{WS_CHILD | WS_VISIBLE},
                 {WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER},
                 {WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x0000FFFFu}};
    auto* view = static_cast<CView*>(RUNTIME_CLASS(CVantric4View)->CreateObject());
    ASSERT_NE(view, nullptr);
    for (auto sc : cases) {
        CREATESTRUCT cs{};
        cs.style = static_cast<LONG>(sc.in);
        cs.cx = 123;
        EXPECT_TRUE(view->PreCreateWindow(cs));
        EXPECT_EQ(static_cast<DWORD>(cs.style), sc.in | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        EXPECT_EQ(cs.cx, 123);
    }
    // Deleted by hand: an MFC view deletes itself when its window is destroyed, and this one never
    // had a window.
    delete view;
}
