// SPDX-License-Identifier: MIT
// Update regions, BeginPaint/EndPaint, the window's own device context, and
// solid brushes. An update region only grows by invalidation and only
// shrinks by validation (BeginPaint validates all of it); the queue makes a
// WM_PAINT from it when nothing else waits.
#include "core.h"
#include "session.h"

#include <algorithm>

namespace plat::core {

namespace {

// Painting state lives in each window: invalidation adds to its update region and may ask for an
// erase, and BeginPaint takes both before it has the background erased and runs the paint hooks.
// EndPaint then runs the present hooks and after them the painted hooks. A device context is no
// object of its own but the window's handle under another tag, so it needs no allocation and stops
// resolving once the window is gone. Brushes are either small numbers standing for system colours
// or handles into a table, and FillRect resolves both before the backend draws.
struct Brush {
    COLORREF color = 0;
};
HandleTable<Brush, kTagBrush> g_brushes;

// Constant initialisation makes these lists ready before any dynamic initialiser runs, so a hook
// may be added from a static object elsewhere. Hooks run in the order they were added.
constinit std::vector<PaintHook> g_paintHooks;
constinit std::vector<PaintHook> g_paintedHooks;
constinit std::vector<PaintHook> g_presentHooks;

// System colours of the classic 3D look.
COLORREF system_color(int index, bool* known) {
    *known = true;
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_MENUTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNFACE:
    case COLOR_MENU:
        return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    default:
        *known = false;
        // Black is 0 as well, so only `known` tells an unsupported index from a black one.
        return 0;
    }
}

// Small brush values are system colour indices + 1, as class backgrounds give them.
constexpr std::uintptr_t kSystemBrushLimit = 64;

} // namespace

// A value of 16 is looked up as system colour 15; values from 64 up, and null, go to the brush
// table. The caller must not use the colour when this returns false, since it may not have been
// written.
bool brush_color(HBRUSH brush, COLORREF* color) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value < kSystemBrushLimit) {
        bool known;
        *color = system_color(static_cast<int>(value) - 1, &known);
        return known;
    }
    if (Brush* b = g_brushes.get(brush)) {
        *color = b->color;
        return true;
    }
    return false;
}

// Hidden windows gather no update region. The rectangle is clipped to the client area: in a client
// of 100 by 50, {-10, -10, 20, 80} becomes {0, 0, 20, 50}, and one wholly outside adds nothing.
void invalidate_client(Wnd& w, const RECT* rect, bool erase) {
    if (!is_shown(w.self))
        return;
    RECT r{0, 0, w.width, client_height(w)};
    if (rect) {
        r.left = std::max(r.left, rect->left);
        r.top = std::max(r.top, rect->top);
        r.right = std::min(r.right, rect->right);
        r.bottom = std::min(r.bottom, rect->bottom);
    }
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    w.update.add(r);
    // Only ever set here: a later invalidation without erase must not cancel an erase still owed
    // to an earlier one.
    if (erase)
        w.erase = true;
}

// The region and the erase request go together; a flag left behind would erase the background at
// the next paint even if nobody asked for it.
void clear_update(Wnd& w) {
    w.update.clear();
    w.erase = false;
}

bool needs_paint(const Wnd& w) {
    return !w.update.empty();
}

void forget_drawing(Wnd& w) {
    session().backend->forget_drawing(w.self);
}

void forget_paint_state(Wnd& w) {
    clear_update(w);
    forget_drawing(w);
}

HDC dc_for(HWND hwnd) {
    return WindowTable::retag<HDC, kTagDC>(hwnd);
}

} // namespace plat::core

namespace plat {
// The tag is checked first, because retagging alone would accept a handle of another kind. The
// lookup then turns away the context of a window that no longer exists.
HWND hwnd_from_dc(HDC hdc) {
    if (core::WindowTable::tag_of(hdc) != kTagDC)
        return nullptr;
    HWND hwnd = core::WindowTable::retag<HWND, kTagWindow>(hdc);
    return core::find(hwnd) ? hwnd : nullptr;
}

void add_paint_hook(PaintHook hook) {
    core::g_paintHooks.push_back(hook);
}

void add_painted_hook(PaintHook hook) {
    core::g_paintedHooks.push_back(hook);
}

void add_present_hook(PaintHook hook) {
    core::g_presentHooks.push_back(hook);
}
} // namespace plat

using namespace plat;
using namespace plat::core;

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    invalidate_client(*w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        clear_update(*w);
    } else {
        // Taking {0, 0, 100, 40} from an update region of {0, 0, 100, 100} leaves {0, 40, 100,
        // 100}, so a WM_PAINT is still due.
        w->update.subtract(*rect);
        if (w->update.empty())
            clear_update(*w);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!needs_paint(*w)) {
        if (rect)
            *rect = {0, 0, 0, 0};
        return FALSE;
    }
    // This is the bounding box and can cover more than the region: {0, 0, 10, 10} and {90, 90,
    // 100, 100} give {0, 0, 100, 100}.
    if (rect)
        *rect = w->update.bounds();
    // Cleared before sending, so the background is not erased again by BeginPaint or by a handler
    // that calls back in here. The update region itself stays.
    if (erase && w->erase) {
        w->erase = false;
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc_for(hwnd)), 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Wnd* w = checked(hwnd);
    if (!w)
        return nullptr;
    if (!ps) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, so the old pointer can't be used after the
        // message.
        if (!(w = checked(hwnd)))
            return nullptr;
    }
    *ps = {};
    ps->rcPaint = w->update.bounds();
    // Saved first, as clear_update resets it. The region is emptied before any handler or hook
    // runs, so whatever they invalidate survives and brings another WM_PAINT.
    bool erase = w->erase;
    clear_update(*w);
    ps->hdc = dc_for(hwnd);
    // A handler that returns 0 has not erased, and fErase then tells the program to do it. If no
    // erase was asked for, fErase stays FALSE.
    if (erase)
        ps->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    for (PaintHook hook : g_paintHooks)
        hook(hwnd);
    return ps->hdc;
}

// The update region is not touched here: parts invalidated since BeginPaint must stay for the next
// paint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!checked(hwnd))
        return FALSE;
    if (!ps) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No flush here: the loop's next look at the connection flushes, and a
    // flush of its own costs every paint a socket round.
    for (PaintHook hook : g_presentHooks)
        hook(hwnd);
    for (PaintHook hook : g_paintedHooks)
        hook(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (seam_says_fail(SeamCall::GetDC))
        return nullptr;
    if (!checked(hwnd))
        return nullptr;
    return dc_for(hwnd);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    // The window's own device context stays with it; releasing only checks.
    if (!find(hwnd) || hwnd_from_dc(hdc) != hwnd) {
        SetLastError(ERROR_DC_NOT_FOUND);
        return 0;
    }
    return 1;
}

HWND WindowFromDC(HDC hdc) {
    HWND hwnd = hwnd_from_dc(hdc);
    if (!hwnd)
        SetLastError(ERROR_DC_NOT_FOUND);
    return hwnd;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<Brush>();
    // Only the three colour bytes are kept; the top byte of a COLORREF is no part of the colour.
    brush->color = color & 0x00FFFFFF;
    return g_brushes.add<HBRUSH>(std::move(brush));
}

HBRUSH GetSysColorBrush(int index) {
    bool known;
    system_color(index, &known);
    if (!known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The added 1 keeps index 0 from becoming a null brush; brush_color takes it off again.
    // Nothing is allocated, so there is nothing to free.
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// An unsupported index gives 0, the same as black, and sets no error.
COLORREF GetSysColor(int index) {
    bool known;
    return system_color(index, &known);
}

BOOL DeleteObject(HBRUSH brush) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value < kSystemBrushLimit)
        return TRUE; // shared system brushes stay
    if (!g_brushes.remove(brush)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    HWND hwnd = hwnd_from_dc(hdc);
    Wnd* w = find(hwnd);
    if (!w) {
        SetLastError(ERROR_DC_NOT_FOUND);
        return 0;
    }
    COLORREF color;
    if (!rect || !brush_color(brush, &color)) {
        SetLastError(rect ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Never past the client area: the menu strip above it is not ours to paint.
    LONG left = std::max<LONG>(rect->left, 0), top = std::max<LONG>(rect->top, 0);
    LONG right = std::min<LONG>(rect->right, w->width);
    LONG bottom = std::min<LONG>(rect->bottom, client_height(*w));
    // A rectangle that is empty or lies outside the client area counts as success with nothing to
    // draw.
    if (right <= left || bottom <= top)
        return 1;
    // The backend is given window coordinates, which start above the menu strip. With a strip 20
    // high, client rows 0 to 10 become 20 to 30; the horizontal position needs no shift.
    LONG y = client_offset_y(*w);
    session().backend->fill(hwnd, {left, top + y, right, bottom + y}, color);
    return 1;
}
