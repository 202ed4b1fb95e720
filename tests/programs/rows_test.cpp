// SPDX-License-Identifier: MIT
// The table's rows stay on their own display: a test run inside a
// developer's Wayland session (WAYLAND_DISPLAY set, even the Wayland backend
// asked for) still shows an X11 row's program on X.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"

#include <cstdlib>

namespace {

// Sets the test process's own variables for its life, as a session would.
class SessionEnv {
public:
    explicit SessionEnv(const testsupport::Environment& env) {
        for (const auto& [name, value] : env) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~SessionEnv() {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    SessionEnv(const SessionEnv&) = delete;
    SessionEnv& operator=(const SessionEnv&) = delete;

private:
    testsupport::Environment saved_;
};

} // namespace

TEST(Rows, AnX11RowStaysOnXInsideAWaylandSession) {
    if (programs::AllBackends().size() < 2)
        GTEST_SKIP() << "built without Wayland";
    auto wayland = programs::MakeDriver(programs::Backend::Wayland);
    ASSERT_TRUE(wayland);
    testsupport::Environment session = wayland->programEnv();
    session.erase("DISPLAY"); // the test's Xvfb stays
    session["VANTRIC_BACKEND"] = "wayland";
    SessionEnv inSession(session);

    auto p = programs::Start(programs::Backend::X11, VANTRIC2_EXE);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->waitForFrame("Untitled - Vantric2")) << "not on X";
    for (testsupport::WindowId w : wayland->topLevels())
        EXPECT_NE(wayland->pid(w), p->pid()) << "a window on the compositor";
    p->driver().close(p->frame());
    auto r = p->finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}
