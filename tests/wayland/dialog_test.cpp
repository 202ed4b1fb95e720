// SPDX-License-Identifier: MIT
// Dialogs on the Wayland backend in this process, under headless sway:
// Vantric4's About box and a message box show what the X11 backend shows on
// Xvfb, pixel for pixel; while one is open its owner takes no close request,
// click or key; Return, Escape, the OK button and the compositor's close
// request end it; then the keyboard is the owner's again. The modal loop
// runs on this thread, so a second one drives the compositor meanwhile.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "Resource.h"
#include "json.h"
#include "picture_difference.h"
#include "platform/platform.h"
#include "pump.h"
#include "sway.h"
#include "xvfb.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::Sway;
using testsupport::XDriver;
using testsupport::XRect;

constexpr int kFrameWidth = 480, kFrameHeight = 360;
constexpr char kBoxCaption[] = "WlDialog", kBoxText[] = "The document cannot be opened.";
constexpr char kAboutCaption[] = "About Vantric4";

// What the owner got while a dialog was open, and after.
std::atomic<int> g_closes{0}, g_presses{0}, g_xKeys{0}, g_yKeys{0};
RECT g_okButton{}; // the About box's OK button, in its client area

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE)
        ++g_closes;
    if (msg == WM_LBUTTONDOWN)
        ++g_presses;
    if (msg == WM_KEYDOWN && wParam == 'X')
        ++g_xKeys;
    if (msg == WM_KEYDOWN && wParam == 'Y')
        ++g_yKeys;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

INT_PTR AboutProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG)
        return FALSE;
    RECT r{};
    POINT origin{0, 0};
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    ClientToScreen(dialog, &origin);
    g_okButton = {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    return TRUE;
}

using testsupport::Pump;

bool registered() {
    static const bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "WlDialog";
        return RegisterClass(&wc) != 0;
    }();
    return done;
}

HWND make_frame() {
    HWND frame = CreateWindowEx(0, "WlDialog", "main", WS_OVERLAPPEDWINDOW, 0, 0, kFrameWidth,
                                kFrameHeight, nullptr, nullptr, nullptr, nullptr);
    if (frame)
        ShowWindow(frame, SW_SHOW);
    return frame;
}

enum class Kind { Box, About };

// Runs the dialog's modal loop here while `drive` runs on a thread of its own.
INT_PTR run_modal(Kind kind, HWND owner, const std::function<void()>& drive) {
    std::thread driver(drive);
    INT_PTR result = kind == Kind::Box ? MessageBox(owner, kBoxText, kBoxCaption, MB_OK)
                                       : DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_ABOUTBOX),
                                                        owner, AboutProc, 0);
    driver.join();
    return result;
}

const char* caption(Kind kind) {
    return kind == Kind::Box ? kBoxCaption : kAboutCaption;
}

// A dialog as the X11 backend shows it on Xvfb: its client area's size and pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture x11_picture(Kind kind, const std::string& display) {
    Picture pic;
    HWND frame = make_frame();
    if (!frame)
        return pic;
    run_modal(kind, frame, [&] {
        XDriver x(display);
        std::optional<::Window> box = x.waitForTitle(caption(kind));
        if (!box)
            return;
        const XRect at = x.geometry(*box);
        std::vector<std::uint32_t> last;
        // Drawn once two reads agree.
        XDriver::waitUntil([&] {
            std::vector<std::uint32_t> now = x.grab(at);
            bool same = now == last && !now.empty();
            last = std::move(now);
            return same;
        });
        pic = {at.width, at.height, last};
        x.tap("Return");
    });
    DestroyWindow(frame);
    Pump();
    return pic;
}

class WaylandDialog : public testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::Xvfb* xvfb = testsupport::StartSharedXvfb();
        if (!xvfb || !registered())
            return;
        setenv("DISPLAY", xvfb->display().c_str(), 1);
        setenv("VANTRIC_BACKEND", "x11", 1);
        if (PlatformOpenDisplay("WlDialog")) {
            box = x11_picture(Kind::Box, xvfb->display());
            about = x11_picture(Kind::About, xvfb->display());
            PlatformCloseDisplay();
        }
        unsetenv("DISPLAY");
    }
    static Picture box, about;

    void SetUp() override {
        sway = testsupport::StartSharedSway(VPOINTER);
        ASSERT_NE(sway, nullptr);
        ASSERT_TRUE(sway->holdKeyboard());
        // A window of ours that asks for the keyboard gets it (sway's
        // default only marks it urgent).
        testsupport::ChildResult policy = sway->message({"focus_on_window_activation", "smart"});
        ASSERT_TRUE(policy.exited && policy.status == 0) << policy.out << policy.err;
        for (const auto& [name, value] : sway->clientEnv())
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        setenv("VANTRIC_BACKEND", "wayland", 1);
        ASSERT_TRUE(PlatformOpenDisplay("WlDialog"));
        ASSERT_TRUE(registered());
        frame = make_frame();
        ASSERT_NE(frame, nullptr);
        // On the output, with the keyboard, before a dialog comes over it.
        const COLORREF face = GetSysColor(COLOR_WINDOW);
        const std::uint32_t facePixel = std::uint32_t{GetRValue(face)} << 16 |
                                        std::uint32_t{GetGValue(face)} << 8 | GetBValue(face);
        ASSERT_TRUE(XDriver::waitUntil([&] {
            Pump();
            std::vector<std::uint32_t> corner =
                sway->grab({kFrameWidth - 5, kFrameHeight - 5, 1, 1});
            return corner.size() == 1 && corner[0] == facePixel && focused_title() == "main";
        })) << "the frame never showed with the keyboard";
        g_closes = g_presses = g_xKeys = g_yKeys = 0;
    }
    void TearDown() override {
        if (frame)
            DestroyWindow(frame);
        Pump();
        PlatformCloseDisplay();
    }

    // Sway shows the dialog at the output's corner, over its owner.
    bool shows(const Picture& expected) {
        std::vector<std::uint32_t> shot;
        bool same = XDriver::waitUntil(
            [&] {
                shot = sway->grab({0, 0, expected.width, expected.height});
                return shot == expected.pixels;
            },
            std::chrono::seconds(20));
        if (!same)
            ADD_FAILURE() << "dialog: " << testsupport::difference(shot, expected.pixels);
        return same;
    }
    bool click(int x, int y) {
        return sway->pointer({"move", std::to_string(x), std::to_string(y), "press", "left",
                              "release", "left", "park"});
    }
    // A close request, a click and a key for the owner, beside the dialog.
    // The click gives the owner the keyboard, and sway 1.7 raises it over
    // the dialog; the disabled owner asks for the dialog to have it back.
    void try_the_owner(const char* dialog) {
        testsupport::ChildResult close = sway->message({"[title=^main$]", "kill"});
        EXPECT_TRUE(close.exited && close.status == 0) << close.err;
        EXPECT_TRUE(click(kFrameWidth - 20, kFrameHeight - 20));
        EXPECT_TRUE(sway->keys({"-k", "x"}));
        EXPECT_TRUE(XDriver::waitUntil([&] { return focused_title() == dialog; }))
            << "the keyboard stayed with the disabled owner";
    }
    // The title of the window sway gives the keyboard.
    std::string focused_title() {
        testsupport::ChildResult r = sway->message({"-r", "-t", "get_tree"});
        std::optional<testsupport::Json> tree = testsupport::ParseJson(r.out);
        std::function<std::string(const testsupport::Json&)> find =
            [&](const testsupport::Json& node) -> std::string {
            const testsupport::Json* focused = node.find("focused");
            const testsupport::Json* name = node.find("name");
            if (focused && focused->flag && name)
                return name->text;
            for (const char* children : {"nodes", "floating_nodes"})
                if (const testsupport::Json* list = node.find(children))
                    for (const testsupport::Json& child : list->items)
                        if (std::string found = find(child); !found.empty())
                            return found;
            return {};
        };
        return tree ? find(*tree) : std::string();
    }
    // After the dialog: the keyboard is the owner's, which took nothing meanwhile.
    void expect_owner_back() {
        EXPECT_TRUE(XDriver::waitUntil([&] {
            Pump();
            return GetFocus() == frame;
        })) << "the focus did not come back to the owner";
        EXPECT_TRUE(sway->keys({"-k", "y"}));
        EXPECT_TRUE(XDriver::waitUntil([&] {
            Pump();
            return g_yKeys > 0;
        })) << "a key typed after the dialog did not reach the owner";
        EXPECT_TRUE(IsWindow(frame)) << "the close request reached the disabled owner";
        EXPECT_EQ(g_closes, 0);
        EXPECT_EQ(g_presses, 0);
        EXPECT_EQ(g_xKeys, 0);
    }

    Sway* sway = nullptr;
    HWND frame = nullptr;
};

Picture WaylandDialog::box, WaylandDialog::about;

enum class End { Return, Escape, CloseRequest, OkClicked };

struct Case {
    const char* what;
    Kind kind;
    End end;
    INT_PTR result;
};

TEST_F(WaylandDialog, ShowsTheX11PixelsKeepsTheOwnerOutAndEndsEveryWay) {
    ASSERT_FALSE(box.pixels.empty()) << "the X11 message box never showed";
    ASSERT_FALSE(about.pixels.empty()) << "the X11 About box never showed";
    const Case cases[] = {
        {"message box, Return", Kind::Box, End::Return, IDOK},
        {"message box, Escape", Kind::Box, End::Escape, IDOK},
        {"message box, close request", Kind::Box, End::CloseRequest, IDOK},
        {"About box, OK clicked", Kind::About, End::OkClicked, IDOK},
        {"About box, Return", Kind::About, End::Return, IDOK},
        {"About box, Escape", Kind::About, End::Escape, IDCANCEL},
        {"About box, close request", Kind::About, End::CloseRequest, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture& expected = c.kind == Kind::Box ? box : about;
        INT_PTR result = run_modal(c.kind, frame, [&] {
            if (!shows(expected)) {
                // Ended anyway, or the loop on the test's thread would wait on.
                sway->message({"[title=\"^" + std::string(caption(c.kind)) + "$\"]", "kill"});
                return;
            }
            // On top until the owner is clicked: the OK button is clicked first.
            if (c.end != End::OkClicked)
                try_the_owner(caption(c.kind));
            switch (c.end) {
            case End::Return:
                EXPECT_TRUE(sway->keys({"-k", "Return"}));
                break;
            case End::Escape:
                EXPECT_TRUE(sway->keys({"-k", "Escape"}));
                break;
            case End::CloseRequest: {
                testsupport::ChildResult r =
                    sway->message({"[title=\"^" + std::string(caption(c.kind)) + "$\"]", "kill"});
                EXPECT_TRUE(r.exited && r.status == 0)
                    << r.out << r.err << sway->message({"-t", "get_tree"}).out;
                break;
            }
            case End::OkClicked:
                EXPECT_TRUE(click((g_okButton.left + g_okButton.right) / 2,
                                  (g_okButton.top + g_okButton.bottom) / 2));
                break;
            }
        });
        EXPECT_EQ(result, c.result);
        expect_owner_back();
        g_closes = g_presses = g_xKeys = g_yKeys = 0;
    }
}

// What a top-level asks of the compositor for each show state, and what a
// message box says of its size, read from libwayland's own log of the
// requests (WAYLAND_DEBUG): sway 1.7 answers none of them for a floating
// window, so the requests are what there is to see. Last in the file: the
// log stays on for the process's later connections.
TEST(WaylandRequests, ShowStatesAndADialogsFixedSize) {
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    for (const auto& [name, value] : sway.clientEnv())
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    setenv("VANTRIC_BACKEND", "wayland", 1);
    setenv("WAYLAND_DEBUG", "client", 1);
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(fileno(log), 2);
    bool opened = PlatformOpenDisplay("WlShowState");
    if (opened && registered()) {
        HWND w = CreateWindowEx(0, "WlDialog", "states", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
        ShowWindow(w, SW_SHOWMAXIMIZED);
        Pump();
        ShowWindow(w, SW_SHOW); // keeps the state
        ShowWindow(w, SW_RESTORE);
        ShowWindow(w, SW_RESTORE); // restored already: nothing to ask
        ShowWindow(w, SW_MINIMIZE);
        Pump();
        run_modal(Kind::Box, w, [&] {
            XDriver::waitUntil([&] {
                testsupport::ChildResult r =
                    sway.message({"[title=\"^" + std::string(kBoxCaption) + "$\"]", "kill"});
                return r.exited && r.status == 0;
            });
        });
        DestroyWindow(w);
        Pump();
        PlatformCloseDisplay();
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    unsetenv("WAYLAND_DEBUG");
    ASSERT_TRUE(opened);
    std::rewind(log);
    std::vector<std::string> asked, smallest, largest;
    char line[4096];
    while (std::fgets(line, sizeof line, log)) {
        std::string text = line;
        if (text.find("-> xdg_toplevel@") == std::string::npos)
            continue;
        for (const char* request : {".set_maximized(", ".unset_maximized(", ".set_minimized("})
            if (text.find(request) != std::string::npos)
                asked.emplace_back(request + 1, std::strlen(request) - 2);
        // The size's arguments, as "(w, h)".
        auto size = [&](const char* request) {
            size_t at = text.find(request);
            return text.substr(at + std::strlen(request) - 1,
                               text.find(')', at) - at - std::strlen(request) + 2);
        };
        if (text.find(".set_min_size(") != std::string::npos)
            smallest.push_back(size(".set_min_size("));
        if (text.find(".set_max_size(") != std::string::npos)
            largest.push_back(size(".set_max_size("));
    }
    std::fclose(log);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"set_maximized", "unset_maximized", "set_minimized"}));
    ASSERT_FALSE(smallest.empty()) << "the message box said nothing of its size";
    EXPECT_EQ(smallest, largest) << "a dialog is as small as it is large";
    EXPECT_NE(smallest[0], "(0, 0)");
}

} // namespace
