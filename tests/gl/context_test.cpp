// SPDX-License-Identifier: MIT
// SetPixelFormat, rendering contexts and SwapBuffers, drawing for real on
// Xvfb with Mesa and reading the window's pixels back from the X server.
#include "gl_window.h"

#include "x11/glx.h"

#include <memory>

using namespace gltest;

namespace {

// The result is a 1-based format number, or 0 when the choice fails.
int choose(HDC dc, DWORD flags) {
    PIXELFORMATDESCRIPTOR r = program_request(flags);
    return ChoosePixelFormat(dc, &r);
}

// A shown view with the format the program's request gets and a current context.
struct Bound {
    // The window is the first member, so it is destroyed after the destructor body has let go of
    // the context.
    GlWindow w;
    int format = 0;
    HGLRC rc = nullptr;
    explicit Bound(DWORD flags) {
        // The steps depend on each other: a context needs a format on the DC, and the format must
        // be set before the window is shown, as a shown window refuses one with another visual. A
        // failed step skips the rest, and ok() then returns false.
        format = choose(w.dc, flags);
        if (format > 0 && SetPixelFormat(w.dc, format, nullptr))
            rc = wglCreateContext(w.dc);
        if (rc && wglMakeCurrent(w.dc, rc))
            w.show();
    }
    ~Bound() {
        // The context is released before it is deleted. A test that deletes the context itself
        // sets rc to null first.
        wglMakeCurrent(nullptr, nullptr);
        if (rc)
            wglDeleteContext(rc);
    }
    bool ok() const { return rc && wglGetCurrentContext() == rc; }
};

void clear_to(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

TEST(SetPixelFormat, SetsOnceAndKeepsTheHandles) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    const int format = choose(w.dc, kCubeFlags);
    // With a null descriptor the call returns the number of formats, so count + 1 below is the
    // first number past the end.
    const int count = DescribePixelFormat(w.dc, 1, 0, nullptr);
    ASSERT_GT(format, 0);
    ASSERT_GT(count, 1);

    // The last error is cleared before each failing call, so the code checked after it must come
    // from that call.
    SetLastError(0);
    EXPECT_EQ(GetPixelFormat(w.dc), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    for (int bad : {0, -3, count + 1}) {
        SetLastError(0);
        EXPECT_FALSE(SetPixelFormat(w.dc, bad, nullptr)) << bad;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT}) << bad;
    }
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(forged<HDC>(), format, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

    ASSERT_TRUE(SetPixelFormat(w.dc, format, nullptr));
    EXPECT_EQ(GetPixelFormat(w.dc), format);
    EXPECT_TRUE(SetPixelFormat(w.dc, format, nullptr)) << "the same format again";
    // Another valid number is needed: 2 if the format is 1, else 1. The check that count is above
    // 1 makes sure it exists.
    const int other = format == 1 ? 2 : 1;
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(w.dc, other, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    EXPECT_EQ(GetPixelFormat(w.dc), format);

    // The X window now has the config's visual; the program's handles still work.
    XWindowAttributes attrs{};
    // Setting the format may replace the X window behind the view, so X is asked for the visual,
    // while the handles taken before the call are checked for still naming the same objects.
    ASSERT_TRUE(XGetWindowAttributes(plat::x11::display(), plat::x11::xwindow(w.view), &attrs));
    EXPECT_EQ(XVisualIDFromVisual(attrs.visual), plat::x11::glx_visual(format)->visualid);
    EXPECT_TRUE(IsWindow(w.view));
    EXPECT_EQ(GetDC(w.view), w.dc);
    EXPECT_EQ(WindowFromDC(w.dc), w.view);
    EXPECT_EQ(GetParent(w.view), w.parent);
}

namespace {

// 0 means that WM_CREATE has not run, -1 that SetPixelFormat failed in it, and a positive value is
// the format that was set.
int g_formatSetInCreate = 0;

// A view that sets its format while WM_CREATE runs, as the programs' views do.
LRESULT setting_view_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        HDC dc = GetDC(hwnd);
        int format = choose(dc, kCubeFlags);
        g_formatSetInCreate = SetPixelFormat(dc, format, nullptr) ? format : -1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST(SetPixelFormat, InWmCreateOfAVisibleChild) {
    WNDCLASS wc{};
    wc.lpfnWndProc = setting_view_proc;
    wc.lpszClassName = "GlSettingView";
    ASSERT_NE(RegisterClass(&wc), 0);
    GlWindow w;
    ASSERT_TRUE(w.ok());
    g_formatSetInCreate = 0;
    // WM_CREATE runs inside this call, before a WS_VISIBLE window is shown, so the format is set
    // in time although the window is created visible.
    HWND view = CreateWindowEx(0, "GlSettingView", "", WS_CHILD | WS_VISIBLE, 0, 0, 32, 32,
                               w.parent, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_GT(g_formatSetInCreate, 0);
    EXPECT_EQ(GetPixelFormat(GetDC(view)), g_formatSetInCreate);
    w.show();
    EXPECT_TRUE(plat::is_mapped(view));
    HGLRC rc = wglCreateContext(GetDC(view));
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(GetDC(view), rc));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(SwapBuffers(GetDC(view)));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(rc));
    UnregisterClass("GlSettingView", nullptr);
}

// X cannot change a shown window's visual: that fails with a code, and the
// window goes on working.
TEST(SetPixelFormat, ShownWindowWithAnotherVisualFails) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    // Showing first is the reverse of the order in Bound, and enough to make the same request
    // fail.
    w.show();
    int format = choose(w.dc, kCubeFlags);
    ASSERT_GT(format, 0);
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(w.dc, format, nullptr));
    EXPECT_NE(GetLastError(), DWORD{0});
    EXPECT_EQ(GetPixelFormat(w.dc), 0);
    EXPECT_TRUE(IsWindow(w.view));
}

TEST(Contexts, NeedAFormatAndAValidHandle) {
    GlWindow w, other;
    ASSERT_TRUE(w.ok() && other.ok());
    SetLastError(0);
    EXPECT_EQ(wglCreateContext(w.dc), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    SetLastError(0);
    EXPECT_FALSE(SwapBuffers(w.dc));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PIXEL_FORMAT});
    SetLastError(0);
    EXPECT_EQ(wglCreateContext(forged<HDC>()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

    const int cube = choose(w.dc, kCubeFlags), triangle = choose(other.dc, kTriangleFlags);
    // The two requests must get different formats, or the row with the other format below would
    // have nothing to refuse.
    ASSERT_NE(cube, triangle);
    ASSERT_TRUE(SetPixelFormat(w.dc, cube, nullptr));
    ASSERT_TRUE(SetPixelFormat(other.dc, triangle, nullptr));
    HGLRC rc = wglCreateContext(w.dc);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "creating does not make current";

    struct {
        const char* what;
        HDC dc;
        HGLRC rc;
        DWORD error;
    } bad[] = {
        {"forged context", w.dc, forged<HGLRC>(), ERROR_INVALID_HANDLE},
        {"forged DC", forged<HDC>(), rc, ERROR_INVALID_HANDLE},
        {"null DC", nullptr, rc, ERROR_INVALID_HANDLE},
        {"DC with another format", other.dc, rc, ERROR_INVALID_PIXEL_FORMAT},
    };
    // Each row spoils one argument and keeps the other valid, and no context may be current after
    // the refusal.
    for (const auto& c : bad) {
        SetLastError(0);
        EXPECT_FALSE(wglMakeCurrent(c.dc, c.rc)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << c.what;
    }

    ASSERT_TRUE(wglMakeCurrent(w.dc, rc));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), w.dc);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    // GLX is asked too, so that the layer's record is checked against the driver's.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // Deleting the current context makes it non-current first.
    ASSERT_TRUE(wglMakeCurrent(w.dc, rc));
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    for (HGLRC stale : {rc, forged<HGLRC>(), static_cast<HGLRC>(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(wglDeleteContext(stale));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    }
    SetLastError(0);
    EXPECT_FALSE(wglMakeCurrent(w.dc, rc)) << "a deleted context";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST(Contexts, DrawWithOpenGl11Calls) {
    Bound b(kCubeFlags);
    ASSERT_TRUE(b.ok());
    glViewport(0, 0, GlWindow::kWidth, GlWindow::kHeight);
    // With both matrices at identity, vertices are in clip coordinates: x from -1 to 0 is the left
    // half of the window. Pixels read back as 0xRRGGBB, so yellow (1, 1, 0) is 0xFFFF00 at x = 8,
    // and the blue background is still 0x0000FF at x = 56.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear_to(0, 0, 1);
    glColor3f(1, 1, 0);
    glBegin(GL_QUADS); // the left half
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    ASSERT_TRUE(SwapBuffers(b.w.dc));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(b.w.pixel(8, 24), 0xFFFF00u);
    EXPECT_EQ(b.w.pixel(56, 24), 0x0000FFu);
}

TEST(SwapBuffers, DoubleBufferedShowsTheBackBufferOnSwap) {
    Bound b(kCubeFlags);
    ASSERT_TRUE(b.ok());
    clear_to(1, 0, 0);
    ASSERT_TRUE(SwapBuffers(b.w.dc));
    EXPECT_EQ(b.w.pixel(5, 5), 0xFF0000u);

    clear_to(0, 1, 0);
    // glFinish makes sure the green clear is done, so the red pixel proves that it went to the
    // back buffer and is not merely late.
    glFinish();
    EXPECT_EQ(b.w.pixel(5, 5), 0xFF0000u) << "drawn into the back buffer, not shown yet";
    ASSERT_TRUE(SwapBuffers(b.w.dc));
    EXPECT_EQ(b.w.pixel(5, 5), 0x00FF00u);
}

TEST(SwapBuffers, SingleBufferedShowsAtOnce) {
    Bound b(kTriangleFlags);
    ASSERT_TRUE(b.ok());
    clear_to(0, 0, 1);
    // With a single buffer the drawing goes to the window itself, so a flush is enough and no swap
    // is needed. Further down, SwapBuffers takes the place of the flush.
    glFlush();
    EXPECT_EQ(b.w.pixel(5, 5), 0x0000FFu);
    clear_to(1, 0, 1);
    EXPECT_TRUE(SwapBuffers(b.w.dc)) << "flushes and succeeds";
    EXPECT_EQ(b.w.pixel(5, 5), 0xFF00FFu);
}

// A view resized after its context is bound, before anything is drawn (as
// a program's view is when its frame is laid out), and again after a frame:
// each next paint fills the new size, in the top-left corner as elsewhere.
TEST(Contexts, FrameAfterAResizeFillsTheNewSize) {
    for (DWORD flags : {kCubeFlags, kTriangleFlags}) {
        SCOPED_TRACE(flags == kCubeFlags ? "double-buffered" : "single-buffered");
        Bound b(flags);
        ASSERT_TRUE(b.ok());
        // From the first size to the second the width grows and the height shrinks, from 2 by 3 to
        // 3 by 2 times the original, so a stale size in either direction shows.
        for (auto [width, height] : {std::pair{GlWindow::kWidth * 2, GlWindow::kHeight * 3},
                                     std::pair{GlWindow::kWidth * 3, GlWindow::kHeight * 2}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            // The parent goes first, so that it does not clip the enlarged view.
            ASSERT_TRUE(MoveWindow(b.w.parent, 10, 10, width, height, TRUE));
            ASSERT_TRUE(MoveWindow(b.w.view, 0, 0, width, height, TRUE));
            PAINTSTRUCT ps;
            ASSERT_EQ(BeginPaint(b.w.view, &ps), b.w.dc);
            glViewport(0, 0, width, height);
            clear_to(0, 0, 1);
            glColor3f(1, 1, 0);
            glBegin(GL_QUADS); // the upper half
            glVertex2f(-1, 0);
            glVertex2f(1, 0);
            glVertex2f(1, 1);
            glVertex2f(-1, 1);
            glEnd();
            ASSERT_TRUE(SwapBuffers(b.w.dc));
            EndPaint(b.w.view, &ps);
            glFinish();
            XSync(plat::x11::display(), False);
            // Pixel rows count from the top while GL's y points up, so the quad from y = 0 to 1
            // covers the upper rows. The samples lie near the corners and three pixels either side
            // of the middle line.
            EXPECT_EQ(b.w.pixel(2, 2), 0xFFFF00u);
            EXPECT_EQ(b.w.pixel(width - 3, height / 2 - 3), 0xFFFF00u);
            EXPECT_EQ(b.w.pixel(width - 3, height / 2 + 3), 0x0000FFu);
            EXPECT_EQ(b.w.pixel(2, height - 3), 0x0000FFu);
        }
    }
}

TEST(Contexts, WindowDestroyedWhileCurrent) {
    auto b = std::make_unique<Bound>(kCubeFlags);
    ASSERT_TRUE(b->ok());
    HGLRC rc = b->rc;
    b->rc = nullptr; // the test deletes it below
    // Destroying the parent takes the view with it. The context becomes non-current but outlives
    // the window, so it still has to be deleted.
    DestroyWindow(b->w.parent);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    SetLastError(0);
    EXPECT_FALSE(SwapBuffers(b->w.dc));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_TRUE(wglDeleteContext(rc));
    // The destructor of Bound runs here with its window gone and rc null, so it skips the
    // deletion.
    b.reset();
}

// A binding the server refuses (the view's X window destroyed by another
// client) fails with a code, and the layer's idea of the current context
// stays the driver's, whether or not the driver let go of the one before.
TEST(Contexts, RefusedBindingKeepsTheCurrentContextTrue) {
    Bound bound(kCubeFlags);
    ASSERT_TRUE(bound.ok());
    GlWindow w;
    ASSERT_TRUE(w.ok());
    // This is the same format as the current context's, so a mismatch of formats cannot be the
    // reason for the refusal.
    ASSERT_TRUE(SetPixelFormat(w.dc, bound.format, nullptr));
    HGLRC rc = wglCreateContext(w.dc);
    ASSERT_NE(rc, nullptr);

    // A second connection destroys the X window, so the layer still holds its handle and has not
    // destroyed anything itself.
    Display* other = XOpenDisplay(DisplayString(plat::x11::display()));
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, plat::x11::xwindow(w.view));
    XCloseDisplay(other); // flushes and waits for the server to act

    SetLastError(0);
    EXPECT_FALSE(wglMakeCurrent(w.dc, rc));
    EXPECT_NE(GetLastError(), DWORD{0});
    if (glXGetCurrentContext()) {
        EXPECT_EQ(wglGetCurrentContext(), bound.rc);
        EXPECT_EQ(wglGetCurrentDC(), bound.w.dc);
    } else {
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(wglGetCurrentDC(), nullptr);
    }
    EXPECT_TRUE(wglDeleteContext(rc));
}

// Remaking the X window for the format's visual is the layer's own affair:
// a SetPixelFormat that succeeds leaves the last error as it was.
TEST(SetPixelFormat, SuccessLeavesTheLastError) {
    GlWindow w;
    ASSERT_TRUE(w.ok());
    const int format = choose(w.dc, kCubeFlags);
    ASSERT_GT(format, 0);
    Visual* before = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    ASSERT_TRUE(plat::x11::xwindow_format(plat::x11::xwindow(w.view), &before, &colormap, &depth));
    ASSERT_NE(XVisualIDFromVisual(before), plat::x11::glx_visual(format)->visualid)
        << "the window must be made again for this to mean anything";
    // A value that SetPixelFormat would not set by itself is needed here; finding it again shows
    // that no error met on the way was left behind.
    SetLastError(1234);
    ASSERT_TRUE(SetPixelFormat(w.dc, format, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{1234});
}
