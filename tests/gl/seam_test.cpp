// SPDX-License-Identifier: MIT
// The test seam: each covered call fails with the chosen code for the next N
// calls or always, the call log, and the message-box record.
#include "gl_window.h"

#include <functional>

using namespace gltest;

namespace {

// Arms the seam's failures one call at a time, runs the real platform calls against a window, and
// compares results, last error, log and box record. The seam's state is shared by the whole
// program, so each test first makes a SeamGuard, which resets that state on entry and on exit. A
// Scene comes after the guard, so its own setup runs with nothing armed, and it is torn down
// before the final reset.
struct SeamGuard {
    SeamGuard() { SeamReset(); }
    ~SeamGuard() { SeamReset(); }
};

// A view with the cube's format set, an unmapped sibling without a format, and
// a context: enough for every covered call to succeed unless the seam says no.
struct Scene {
    GlWindow w;
    int format = 0;
    HGLRC rc = nullptr;
    // Each step depends on the one before: a context needs a DC whose pixel format is set. If a
    // step fails, rc stays null, which is why the tests assert it before going on.
    Scene() {
        PIXELFORMATDESCRIPTOR r = program_request(kCubeFlags);
        format = ChoosePixelFormat(w.dc, &r);
        if (format > 0 && SetPixelFormat(w.dc, format, nullptr))
            rc = wglCreateContext(w.dc);
    }
    // A test may leave rc current, so the thread is unbound before the context is deleted.
    ~Scene() {
        wglMakeCurrent(nullptr, nullptr);
        if (rc)
            wglDeleteContext(rc);
    }
};

} // namespace

TEST(Seam, EachCallFailsWithTheChosenCode) {
    SeamGuard guard;
    Scene s;
    ASSERT_NE(s.rc, nullptr);
    PIXELFORMATDESCRIPTOR request = program_request(kCubeFlags);
    PIXELFORMATDESCRIPTOR d{};
    // Contexts whose deletion was made to fail. Each is still alive, so it is kept here and
    // deleted after the loop, when nothing is armed: two from the counted round and three from the
    // unlimited one.
    std::vector<HGLRC> undeleted;
    // Each call returns nonzero when it succeeds; made twice per round.
    struct {
        SeamCall call;
        std::function<std::intptr_t()> run;
    } calls[] = {
        {SeamCall::ChoosePixelFormat, [&] { return ChoosePixelFormat(s.w.dc, &request); }},
        {SeamCall::DescribePixelFormat,
         [&] { return DescribePixelFormat(s.w.dc, 1, sizeof d, &d); }},
        {SeamCall::SetPixelFormat, [&] { return SetPixelFormat(s.w.dc, s.format, nullptr); }},
        {SeamCall::wglCreateContext,
         [&] {
             HGLRC rc = wglCreateContext(s.w.dc);
             // Deleted at once so that repeated runs leave no contexts behind; afterwards the
             // handle serves only as a zero or nonzero result.
             if (rc)
                 wglDeleteContext(rc);
             return reinterpret_cast<std::intptr_t>(rc);
         }},
        {SeamCall::wglMakeCurrent, [&] { return wglMakeCurrent(s.w.dc, s.rc); }},
        {SeamCall::wglDeleteContext,
         [&] {
             HGLRC rc = wglCreateContext(s.w.dc);
             BOOL ok = wglDeleteContext(rc);
             if (!ok)
                 undeleted.push_back(rc);
             return std::intptr_t{ok};
         }},
        {SeamCall::SwapBuffers, [&] { return SwapBuffers(s.w.dc); }},
        {SeamCall::GetDC, [&] { return reinterpret_cast<std::intptr_t>(GetDC(s.w.view)); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(SeamCallName(c.call));
        EXPECT_NE(c.run(), 0) << "succeeds unarmed";
        // The code differs from call to call, so a failure armed for one call cannot pass for
        // another's.
        const DWORD code = 1000 + static_cast<DWORD>(c.call);

        SeamFail(c.call, code, 2);
        for (int i = 0; i < 2; ++i) {
            // Clears the code left by the previous run, which would otherwise satisfy the check
            // below.
            SetLastError(0);
            EXPECT_EQ(c.run(), 0) << "failure " << i + 1 << " of 2";
            EXPECT_EQ(GetLastError(), code);
        }
        EXPECT_NE(c.run(), 0) << "the third call succeeds";

        // Without a count the failure lasts until it is changed. The new code also shows that
        // arming again replaces the earlier setting.
        SeamFail(c.call, code + 1);
        for (int i = 0; i < 3; ++i) {
            SetLastError(0);
            EXPECT_EQ(c.run(), 0) << "always fails";
            EXPECT_EQ(GetLastError(), code + 1);
        }
        // A count of zero disarms the call. Later rows need this: the wglDeleteContext row has to
        // create a context first.
        SeamFail(c.call, 0, 0);
        EXPECT_NE(c.run(), 0) << "disarmed";
    }
    for (HGLRC rc : undeleted)
        EXPECT_TRUE(wglDeleteContext(rc));
}

TEST(Seam, LogsCoveredCallsInOrderUntilReset) {
    SeamGuard guard;
    Scene s;
    ASSERT_NE(s.rc, nullptr);
    PIXELFORMATDESCRIPTOR request = program_request(kCubeFlags);
    ChoosePixelFormat(s.w.dc, &request); // not logged: logging is off
    SeamLogCalls(true);
    // One armed failure shows that a failing call is logged just like a succeeding one.
    SeamFail(SeamCall::SetPixelFormat, ERROR_INVALID_PIXEL_FORMAT, 1);
    ChoosePixelFormat(s.w.dc, &request);
    SetPixelFormat(s.w.dc, s.format, nullptr);
    wglMakeCurrent(s.w.dc, s.rc);
    SwapBuffers(s.w.dc);
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(SeamCallLog(),
              (std::vector<std::string>{"ChoosePixelFormat", "SetPixelFormat", "wglMakeCurrent",
                                        "SwapBuffers", "wglMakeCurrent"}));
    SeamReset();
    EXPECT_TRUE(SeamCallLog().empty());
    SwapBuffers(s.w.dc);
    EXPECT_TRUE(SeamCallLog().empty()) << "reset ends logging";
}

TEST(Seam, KeepsRecordedMessageBoxesUntilReset) {
    SeamGuard guard;
    EXPECT_FALSE(SeamRecordsMessageBoxes());
    SeamRecordMessageBoxes(true);
    EXPECT_TRUE(SeamRecordsMessageBoxes());
    SeamRecordMessageBox(nullptr, "Vantric4", "SwapBuffers returned error code 6.", MB_OK);
    SeamRecordMessageBox(forged<HWND>(), "Quorvel 2", "second", MB_OK);
    // Fatal on a wrong size, because the lines below index both entries.
    ASSERT_EQ(SeamMessageBoxes().size(), 2u);
    EXPECT_EQ(SeamMessageBoxes()[0].caption, "Vantric4");
    EXPECT_EQ(SeamMessageBoxes()[0].text, "SwapBuffers returned error code 6.");
    EXPECT_EQ(SeamMessageBoxes()[1].owner, forged<HWND>());
    SeamRecordMessageBoxes(false);
    EXPECT_FALSE(SeamRecordsMessageBoxes());
    EXPECT_EQ(SeamMessageBoxes().size(), 2u) << "turning it off keeps what was recorded";
    SeamReset();
    EXPECT_TRUE(SeamMessageBoxes().empty());
}
