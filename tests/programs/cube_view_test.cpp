// SPDX-License-Identifier: MIT
// The cube's view in this process, driven with real window messages: the
// drag arithmetic, the field-of-view limits, the projection a zoom rebuilds,
// the mouse capture of a drag, and the swap failure told once.
#include "Vantric4Doc.h"
#include "Vantric4View.h"
#include "inproc.h"

#include <platform/seam.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Opens the cube's document and view on a real window, sends it mouse, size and paint messages,
// and reads back what changed. The angles are kept in the document, while the field of view and
// the drag flags are in the view. Projection checks read the matrix from the view's OpenGL
// context, which opening the window leaves current on this thread. The seam supplies swap failures
// and records the boxes they cause. Each test gets a fresh window.
class CubeView : public testing::Test {
protected:
    void SetUp() override {
        SeamReset();
        SeamRecordMessageBoxes(true);
        o = inproc::Open(RUNTIME_CLASS(CVantric4Doc), RUNTIME_CLASS(CVantric4View));
        ASSERT_TRUE(o);
        view = static_cast<CVantric4View*>(o.view);
        doc = static_cast<CVantric4Doc*>(o.doc);
        hwnd = view->GetSafeHwnd();
    }
    void TearDown() override {
        // Closes while box recording is still on; the reset afterwards ends it.
        inproc::Close(o);
        SeamReset();
    }
    void send(UINT msg, int x, int y, WPARAM keys = 0) {
        // SendMessage returns after the view has handled the message, so a test can check the
        // state on the next line. The key flags default to 0 even during a drag, so the view has
        // to remember the buttons itself.
        SendMessage(hwnd, msg, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    inproc::Opened o;
    CVantric4View* view = nullptr;
    CVantric4Doc* doc = nullptr;
    HWND hwnd = nullptr;
};

// A drag's path: the points after the press at (200, 200), as offsets from it.
using Path = std::vector<POINT>;

// The points are running offsets from the press, not single steps: pixelSteps(0, -1, 3) gives (0,
// -1), (0, -2), (0, -3).
Path pixelSteps(int dx, int dy, int count) {
    Path path;
    for (int i = 1; i <= count; ++i)
        path.push_back({dx * i, dy * i});
    return path;
}

struct Drag {
    const char* what;
    UINT button; // WM_LBUTTONDOWN or WM_RBUTTONDOWN
    Path path;
    double angleX, angleZ;
    float fieldOfView;
};

// Two pixels make one degree, and an odd pixel is carried to the next move of the same drag. Nine
// down as 3 + 3 + 3 gives 1 + 2 + 1 = 4, where rounding each move alone would give 3. Zoom runs
// from 45 and is held between 5 and 150: up 82 would be 4 and becomes 5. Pixels beyond the limit
// are spent, so coming back by 2 gives 6.
const Drag kDrags[] = {
    {"one pixel right", WM_LBUTTONDOWN, {{1, 0}}, 0, 0, 45},
    {"one pixel down", WM_LBUTTONDOWN, {{0, 1}}, 0, 0, 45},
    {"one pixel left and up", WM_LBUTTONDOWN, {{-1, -1}}, 0, 0, 45},
    {"two right", WM_LBUTTONDOWN, {{2, 0}}, 0, 1, 45},
    {"three right", WM_LBUTTONDOWN, {{3, 0}}, 0, 1, 45},
    {"three left", WM_LBUTTONDOWN, {{-3, 0}}, 0, -1, 45},
    {"three down", WM_LBUTTONDOWN, {{0, 3}}, 1, 0, 45},
    {"three up", WM_LBUTTONDOWN, {{0, -3}}, -1, 0, 45},
    {"ten one-pixel steps right", WM_LBUTTONDOWN, pixelSteps(1, 0, 10), 0, 5, 45},
    {"ten one-pixel steps up and left", WM_LBUTTONDOWN, pixelSteps(-1, -1, 10), -5, -5, 45},
    {"nine right in one move", WM_LBUTTONDOWN, {{9, 0}}, 0, 4, 45},
    {"nine right as 1 + 3 + 1 + 4", WM_LBUTTONDOWN, {{1, 0}, {4, 0}, {5, 0}, {9, 0}}, 0, 4, 45},
    {"nine down as 3 + 3 + 3", WM_LBUTTONDOWN, {{0, 3}, {0, 6}, {0, 9}}, 4, 0, 45},
    {"three right and back", WM_LBUTTONDOWN, {{3, 0}, {0, 0}}, 0, 0, 45},
    {"zoom up 80 reaches 5", WM_RBUTTONDOWN, {{0, -80}}, 0, 0, 5},
    {"zoom up 82 is held at 5", WM_RBUTTONDOWN, {{0, -82}}, 0, 0, 5},
    {"zoom down 210 reaches 150", WM_RBUTTONDOWN, {{0, 210}}, 0, 0, 150},
    {"zoom down 212 is held at 150", WM_RBUTTONDOWN, {{0, 212}}, 0, 0, 150},
    {"zoom ignores x", WM_RBUTTONDOWN, {{40, 0}}, 0, 0, 45},
    {"zoom in ten one-pixel steps", WM_RBUTTONDOWN, pixelSteps(0, -1, 10), 0, 0, 40},
    {"a clamped zoom uses up its pixels", WM_RBUTTONDOWN, {{0, -82}, {0, -80}}, 0, 0, 6},
};

} // namespace

TEST_F(CubeView, DragArithmetic) {
    for (const Drag& s : kDrags) {
        SCOPED_TRACE(s.what);
        // One window serves all rows, and only these values are put back. The press must drop an
        // odd pixel left by the row before, or the second of the nine-right rows would reach 5
        // instead of 4.
        doc->m_dAngleX = doc->m_dAngleZ = 0;
        view->m_fFieldOfView = 45;
        send(s.button, 200, 200);
        for (POINT pt : s.path)
            send(WM_MOUSEMOVE, 200 + pt.x, 200 + pt.y);
        POINT end = s.path.back();
        // The button-up message value is one above its button-down for both the left and the right
        // button.
        send(s.button + 1, 200 + end.x, 200 + end.y); // the matching button-up
        EXPECT_EQ(doc->m_dAngleX, s.angleX);
        EXPECT_EQ(doc->m_dAngleZ, s.angleZ);
        EXPECT_EQ(view->m_fFieldOfView, s.fieldOfView);
        EXPECT_FALSE(view->m_bLeftDrag || view->m_bRightDrag);
    }
    // Moves with no button down change nothing.
    doc->m_dAngleX = doc->m_dAngleZ = 0;
    view->m_fFieldOfView = 45;
    send(WM_MOUSEMOVE, 10, 10);
    send(WM_MOUSEMOVE, 300, 300);
    EXPECT_EQ(doc->m_dAngleZ, 0);
    EXPECT_EQ(view->m_fFieldOfView, 45);
}

TEST_F(CubeView, BothButtonsRotateAndTheZoomStillRebuildsTheProjection) {
    send(WM_LBUTTONDOWN, 100, 100);
    send(WM_RBUTTONDOWN, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity(); // only a rebuilt projection is a perspective again
    glMatrixMode(GL_MODELVIEW);
    // Six right and ten down turn Z by 3 and X by 5. The same ten pixels would zoom to 50 if the
    // right drag counted them too.
    send(WM_MOUSEMOVE, 106, 110);
    EXPECT_EQ(doc->m_dAngleZ, 3);
    EXPECT_EQ(doc->m_dAngleX, 5);
    EXPECT_EQ(view->m_fFieldOfView, 45) << "the zoom step saw no difference";
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // This element is 0 in the identity loaded above and -1 in a perspective matrix.
    EXPECT_EQ(m[11], -1.0) << "a perspective projection is in place";
    send(WM_LBUTTONUP, 106, 110);
    send(WM_RBUTTONUP, 106, 110);
}

TEST_F(CubeView, ZoomTakesEffectAtOnce) {
    GLdouble before[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    send(WM_RBUTTONDOWN, 100, 100);
    send(WM_MOUSEMOVE, 100, 60); // 45 -> 25 degrees
    // Read before any message is pumped, so the move itself must have rebuilt the projection.
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    send(WM_RBUTTONUP, 100, 60);
    EXPECT_EQ(view->m_fFieldOfView, 25);
    // m[5] is the cotangent of half the angle: about 2.41 at 45 degrees and 4.51 at 25, a ratio
    // near 1.87.
    EXPECT_GT(after[5], before[5] * 1.5) << "a narrower field of view magnifies y";
}

TEST_F(CubeView, ADragHoldsTheCaptureAndLosingItEndsTheDrag) {
    send(WM_LBUTTONDOWN, 50, 50);
    EXPECT_EQ(GetCapture(), hwnd);
    send(WM_RBUTTONDOWN, 50, 50);
    // With both buttons down, the first release must keep the capture; only the last one gives it
    // up.
    send(WM_LBUTTONUP, 50, 50);
    EXPECT_EQ(GetCapture(), hwnd) << "the right button is still down";
    send(WM_RBUTTONUP, 50, 50);
    EXPECT_EQ(GetCapture(), nullptr);

    send(WM_LBUTTONDOWN, 50, 50);
    ReleaseCapture(); // someone else takes the mouse
    EXPECT_FALSE(view->m_bLeftDrag);
    // With the drag still on, these 40 pixels would turn the cube by 20 degrees.
    send(WM_MOUSEMOVE, 90, 90);
    EXPECT_EQ(doc->m_dAngleZ, 0) << "no turning without the button";
}

TEST_F(CubeView, ASwapFailureIsToldOnceUntilASwapSucceeds) {
    // Armed without a count, so all three paints fail, yet only the first may add a box.
    SeamFail(SeamCall::SwapBuffers, 2000);
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(hwnd, nullptr, FALSE);
        inproc::Pump();
    }
    ASSERT_EQ(SeamMessageBoxes().size(), 1u);
    EXPECT_EQ(SeamMessageBoxes()[0].text, "SwapBuffers returned error code 2000.");
    EXPECT_EQ(SeamMessageBoxes()[0].caption, "Vantric4");

    // Disarmed for one paint: the successful swap is what lets the next failure be told.
    SeamFail(SeamCall::SwapBuffers, 0, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    inproc::Pump();
    SeamFail(SeamCall::SwapBuffers, 2000);
    InvalidateRect(hwnd, nullptr, FALSE);
    inproc::Pump();
    EXPECT_EQ(SeamMessageBoxes().size(), 2u) << "a new failure after a success is told again";
}

TEST_F(CubeView, ZeroHeightGivesTheWidthAsAspect) {
    // A height of 0 has to count as 1 to avoid dividing by zero, so the aspect is 300 / 1.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 0));
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // gluPerspective: m[0] = f / aspect, m[5] = f.
    EXPECT_NEAR(m[5] / m[0], 300.0, 1e-3);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 200));
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // The matrix must have been reset before gluPerspective, or the projection from the size above
    // would still be there.
    EXPECT_EQ(m[0], 1.0) << "aspect 0: GLU leaves the identity";
    EXPECT_EQ(m[11], 0.0);
}
