// SPDX-License-Identifier: MIT
// The triangle's view in this process: the single-buffered format it binds,
// and its boxes captioned with the application's name.
#include "Vantric2Doc.h"
#include "Vantric2View.h"
#include "inproc.h"

#include <platform/seam.h>

#include <gtest/gtest.h>

// Opens the triangle's document and view inside the test process and looks at the result directly.
// One case reads back the pixel format bound to the view's window, the other makes SetPixelFormat
// fail and checks the one message box recorded. Both reset the seam before opening.
TEST(TriangleView, BindsASingleBufferedFormatWithGdiSupport) {
    SeamReset();
    inproc::Opened o = inproc::Open(RUNTIME_CLASS(CVantric2Doc), RUNTIME_CLASS(CVantric2View));
    ASSERT_TRUE(o);
    auto* view = static_cast<CVantric2View*>(o.view);
    ASSERT_NE(view->m_hRC, nullptr);
    PIXELFORMATDESCRIPTOR pfd{};
    HDC dc = GetDC(view->GetSafeHwnd());
    // Zero means the call failed; pfd would then stay zeroed and the double-buffer check would
    // pass by itself.
    ASSERT_NE(DescribePixelFormat(dc, view->m_nPixelFormat, sizeof pfd, &pfd), 0);
    EXPECT_EQ(pfd.dwFlags & PFD_DOUBLEBUFFER, 0u);
    EXPECT_NE(pfd.dwFlags & PFD_SUPPORT_GDI, 0u);
    EXPECT_EQ(pfd.cColorBits, 24);
    inproc::Close(o);
}

TEST(TriangleView, FailureBoxCarriesTheApplicationName) {
    SeamReset();
    SeamRecordMessageBoxes(true);
    SeamFail(SeamCall::SetPixelFormat, 2000, 1);
    inproc::Opened o = inproc::Open(RUNTIME_CLASS(CVantric2Doc), RUNTIME_CLASS(CVantric2View));
    // The open still succeeds: the failure shows only in the message box.
    ASSERT_TRUE(o);
    ASSERT_EQ(SeamMessageBoxes().size(), 1u);
    EXPECT_EQ(SeamMessageBoxes()[0].caption, "Quorvel 2");
    EXPECT_EQ(SeamMessageBoxes()[0].text, "SetPixelFormat returned error code 2000.");
    inproc::Close(o);
    SeamReset();
}
