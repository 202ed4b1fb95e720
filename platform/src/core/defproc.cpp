// SPDX-License-Identifier: MIT
// Default message handling. The other parts' hooks (menu bar, dialogs) are
// asked first; what none of them takes gets the classic default here.
#include "core.h"
#include "session.h"
#include "utf8.h"

#include <cstring>

namespace plat::core {

namespace {

// constinit has the list ready before any dynamic initialiser runs, so hooks added from other
// files' initialisers are kept whatever the link order.
constinit std::vector<DefProcHook> g_defprocHooks; // filled by other parts' static initialisers

LRESULT get_text(Wnd& w, WPARAM max, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || max == 0)
        return 0;
    // The buffer size counts the terminator, so a zero size must be turned away first or the
    // subtraction would wrap. With size 4, "abcdef" gives at most 3 bytes plus the zero.
    size_t n = utf8::cut_before(w.text, static_cast<size_t>(max) - 1);
    std::memcpy(out, w.text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT set_text(Wnd& w, LPARAM text) {
    w.text = text ? reinterpret_cast<const char*>(text) : "";
    if (!w.parent)
        set_name_properties(w);
    return TRUE;
}

LRESULT erase_background(HWND hwnd, const Wnd& w, WPARAM dc) {
    HBRUSH brush = w.cls->wc.hbrBackground;
    if (!brush)
        return 0;
    RECT client{0, 0, w.width, client_height(w)};
    // A zero wParam means the sender gave no device context, so the window's own is used.
    FillRect(reinterpret_cast<HDC>(dc ? dc : reinterpret_cast<WPARAM>(dc_for(hwnd))), &client,
             brush);
    return 1;
}

// Without a menu part the strip is only cleared.
void paint_strip(const Wnd& w) {
    if (w.menuBar <= 0)
        return;
    session().backend->clear(w.self, {0, 0, std::max(1, w.width), w.menuBar});
}

} // namespace

} // namespace plat::core

namespace plat {
void add_defproc_hook(DefProcHook hook) {
    core::g_defprocHooks.push_back(hook);
}
} // namespace plat

using namespace plat;
using namespace plat::core;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Hooks run in the order added, and the first to return true ends the handling with its own
    // result. The window is looked up only afterwards, since a hook may have destroyed it.
    for (DefProcHook hook : g_defprocHooks) {
        LRESULT result = 0;
        if (hook(hwnd, msg, wParam, lParam, &result))
            return result;
    }
    Wnd* w = checked(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(hwnd, *w, wParam);
    case WM_NCPAINT:
        paint_strip(*w);
        return 0;
    case WM_SETTEXT:
        return set_text(*w, lParam);
    case WM_GETTEXT:
        return get_text(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    // These climb one parent at a time, each window's procedure getting its turn. Alt+F4 in a
    // child thus reaches the top-level window, where it becomes WM_SYSCOMMAND, then WM_CLOSE, then
    // DestroyWindow, unless a procedure on the way handles it.
    case WM_MOUSEWHEEL:
        // A child hands these to its parent, so the frame (and its menu) sees them.
        if (w->parent)
            return SendMessage(w->parent, msg, wParam, lParam);
        if (msg == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, so SC_CLOSE still matches when they are set.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        // While SetFocus is itself activating the window, focus_on_activate does nothing, so the
        // focus goes straight to the window asked for.
        if (LOWORD(wParam) != WA_INACTIVE)
            focus_on_activate(hwnd);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return proc(hwnd, msg, wParam, lParam);
}
