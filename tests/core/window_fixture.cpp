// SPDX-License-Identifier: MIT
#include "window_fixture.h"

namespace coretest {

// Records what windows are sent so that tests can check it. SetUp registers one window class whose
// procedure, TraceProc, notes each message in seen_ and, if the filter lets it through, adds it to
// trace_. These are static because a window procedure gets no fixture object; SetUp empties them
// so that no test sees another's messages. CreateWith hands each window its Behaviour, and
// TearDown destroys the windows before it removes the class.
std::string WindowTest::trace_;
std::set<UINT> WindowTest::traced_;
std::vector<WindowTest::Seen> WindowTest::seen_;

namespace {

constexpr char kClassName[] = "CoreTestWindow";

LRESULT TraceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Stored before the lookup below, so this message already appears in the trace under the
    // window's name.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(cs->lpCreateParams));
    }
    auto* b = reinterpret_cast<Behaviour*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Recorded before the handler runs, so messages sent from inside a handler come after the one
    // that caused them.
    WindowTest::seen_.push_back({hwnd, msg, wParam, lParam});
    if (b && (WindowTest::traced_.empty() || WindowTest::traced_.count(msg))) {
        if (!WindowTest::trace_.empty())
            WindowTest::trace_ += ' ';
        WindowTest::trace_ += b->name + ":" + MessageName(msg);
    }
    if (b && b->handle) {
        // Tests whether there is an answer, not its value: a handler returning 0 still keeps
        // DefWindowProc from running.
        if (auto result = b->handle(hwnd, msg, wParam, lParam))
            return *result;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

// Messages not listed come out as "WM_?", so add a line here before a test expects a new one by
// name.
const char* MessageName(UINT message) {
    switch (message) {
#define NAME(m)                                                                                    \
    case m:                                                                                        \
        return #m;
        NAME(WM_NULL)
        NAME(WM_CREATE)
        NAME(WM_DESTROY)
        NAME(WM_MOVE)
        NAME(WM_SIZE)
        NAME(WM_ACTIVATE) NAME(WM_SETFOCUS) NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_SETTEXT)
            NAME(WM_GETTEXT) NAME(WM_GETTEXTLENGTH) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT)
                NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW) NAME(WM_NCCREATE) NAME(WM_NCDESTROY)
                    NAME(WM_NCPAINT) NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR)
                        NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP) NAME(WM_SYSCHAR) NAME(WM_COMMAND)
                            NAME(WM_SYSCOMMAND) NAME(WM_MOUSEMOVE) NAME(WM_LBUTTONDOWN)
                                NAME(WM_LBUTTONUP) NAME(WM_RBUTTONDOWN) NAME(WM_RBUTTONUP)
                                    NAME(WM_MBUTTONDOWN) NAME(WM_MBUTTONUP) NAME(WM_MOUSEWHEEL)
                                        NAME(WM_CAPTURECHANGED) NAME(WM_NCMOUSEMOVE)
                                            NAME(WM_NCLBUTTONDOWN) NAME(WM_NCLBUTTONUP)
                                                NAME(WM_USER)
#undef NAME
                                                    default : return "WM_?";
    }
}

void WindowTest::SetUp() {
    trace_.clear();
    traced_.clear();
    seen_.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = TraceProc;
    wc.lpszClassName = kClassName;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    ASSERT_NE(RegisterClass(&wc), 0);
}

void WindowTest::TearDown() {
    for (HWND h : created_)
        if (IsWindow(h))
            DestroyWindow(h);
    Pump();
    // Drop a pending quit so the next test starts clean.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(UnregisterClass(kClassName, nullptr));
    // Destroying the windows has recorded more messages, with handles that are no longer valid.
    seen_.clear();
}

HWND WindowTest::Create(const std::string& name, DWORD style, HWND parent, int x, int y, int width,
                        int height, Behaviour behaviour) {
    // The name argument replaces any name already in the behaviour.
    behaviour.name = name;
    return CreateWith(std::move(behaviour), style, parent, x, y, width, height);
}

HWND WindowTest::CreateWith(Behaviour behaviour, DWORD style, HWND parent, int x, int y, int width,
                            int height) {
    // The window keeps a raw pointer to this object, so it lives on the heap, where growth of the
    // vector does not move it, and is freed only with the fixture, after TearDown has destroyed
    // the window.
    behaviours_.push_back(std::make_unique<Behaviour>(std::move(behaviour)));
    HWND hwnd =
        CreateWindowEx(0, kClassName, behaviours_.back()->name.c_str(), style, x, y, width, height,
                       parent, nullptr, GetModuleHandle(nullptr), behaviours_.back().get());
    created_.push_back(hwnd);
    return hwnd;
}

// Leaves the filter in place, so successive calls split one run into stages.
std::string WindowTest::TakeTrace() {
    std::string t = trace_;
    trace_.clear();
    return t;
}

// Counts from seen_ since SetUp, so neither TraceOnly nor TakeTrace changes the result.
int WindowTest::Count(HWND hwnd, UINT message) const {
    int n = 0;
    for (const Seen& s : seen_)
        if (s.hwnd == hwnd && s.message == message)
            ++n;
    return n;
}

} // namespace coretest
