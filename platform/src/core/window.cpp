// SPDX-License-Identifier: MIT
// Window classes and window records: creation, destruction, showing and
// geometry. A record is only ever reached through its handle; anything that
// calls a window procedure looks the record up again afterwards, because the
// procedure may have destroyed the window.
#include "core.h"
#include "core/state.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace plat::core {

namespace {

// Classes belong to the process, not to a connection: they are registered
// without a display too, once, and stay registered across a reopen.
std::vector<std::shared_ptr<WndClass>> g_classes;
// The next class registered takes this number and the counter moves on; unregistering a class does
// not give its number back.
ATOM g_nextAtom = 0xC000;
// Constant-initialised, so a hook added from another file's static initialiser cannot reach a
// vector that is yet to be constructed.
constinit std::vector<DestroyHook> g_destroyHooks;

constexpr int kDefaultWidth = 640, kDefaultHeight = 480;
const HINSTANCE kThisModule = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});

std::shared_ptr<WndClass> find_class(LPCSTR name) {
    if (!name)
        return nullptr;
    for (auto& c : g_classes) {
        // A class can be named by string or by an atom carried in the pointer value itself. The
        // atom test has to come first: strcasecmp would read memory at an address that is only a
        // small number. Names match without regard to case, so "Panel" finds "PANEL".
        if (IS_INTRESOURCE(name) ? c->atom == reinterpret_cast<std::uintptr_t>(name)
                                 : strcasecmp(c->name.c_str(), name) == 0)
            return c;
    }
    return nullptr;
}

Backend& backend() {
    return *session().backend;
}

COLORREF class_background(const Wnd& w) {
    // The button-face colour stands for a class registered without a background brush.
    COLORREF color = GetSysColor(COLOR_BTNFACE);
    if (HBRUSH b = w.cls->wc.hbrBackground)
        brush_color(b, &color);
    return color;
}

// Where w's surface sits inside its parent's surface.
void surface_position(const Wnd& w, int* x, int* y) {
    *x = w.x;
    *y = w.y;
    // A child's y counts from its parent's client area, while surfaces nest from the top of the
    // parent's surface. With a client offset of 20, a child at y 10 is placed at surface y 30.
    if (Wnd* p = find(w.parent))
        *y += client_offset_y(*p);
}

void send_size(HWND hwnd) {
    // The height sent is that of the client area: a window 300 high with a menu bar of 20 reports
    // 280.
    if (Wnd* w = find(hwnd))
        SendMessage(
            hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(static_cast<unsigned>(w->width), static_cast<unsigned>(client_height(*w))));
}

void send_move(HWND hwnd) {
    // WM_MOVE reports where the client area starts, not the window's own top edge, hence the added
    // offset.
    if (Wnd* w = find(hwnd))
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<unsigned>(w->x),
                               static_cast<unsigned>(w->y + client_offset_y(*w))));
}

void invalidate_tree(HWND hwnd) {
    Wnd* w = find(hwnd);
    // A hidden window ends the walk for its whole branch. Nothing is lost by that, because
    // ShowWindow invalidates the tree again when the window appears.
    if (!w || !is_shown(hwnd))
        return;
    invalidate_client(*w, nullptr, true);
    w->ncDirty = w->menuBar > 0;
    // A copy, so that the loop stays valid even if the parent's list changes during the recursion.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        invalidate_tree(c);
}

// Unlike invalidate_tree this does not ask whether the window is shown: ShowWindow calls it after
// clearing WS_VISIBLE, when such a test would skip everything.
void clear_update_tree(HWND hwnd) {
    Wnd* w = find(hwnd);
    if (!w)
        return;
    clear_update(*w);
    w->ncDirty = false;
    for (HWND c : w->children)
        clear_update_tree(c);
}

// Sends WM_DESTROY to hwnd, then destroys its children, then sends
// WM_NCDESTROY: every child's record is gone before its parent's. Only the
// outermost surface is taken down, which takes the children's with it.
void destroy_tree(HWND hwnd, bool outermost) {
    Wnd* w = find(hwnd);
    if (!w || w->destroying)
        return;
    // Set before the first message goes out. From now on a handler that calls DestroyWindow on
    // this window gets TRUE and no second teardown, and CreateWindowEx refuses it as a parent.
    w->destroying = true;
    // Whatever the handlers and hooks still ask of surfaces that another
    // client destroyed fails here, quietly.
    std::unique_ptr<QuietScope> quiet;
    if (outermost && w->surfaceLost)
        quiet = backend().quiet();
    if (outermost && w->mapped)
        unmap_surface(*w);
    forget_focus_and_capture(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Handlers may create or destroy children meanwhile; go on until none is left.
    while ((w = find(hwnd)) && !w->children.empty())
        destroy_tree(w->children.front(), false);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Hooks run after WM_NCDESTROY but before the record is removed, so a hook can still look the
    // window up.
    for (DestroyHook hook : g_destroyHooks)
        hook(hwnd);

    // The destroying flag keeps the record alive through the handlers above.
    if (!(w = find(hwnd)))
        return;
    drop_messages_for(hwnd);
    forget_paint_state(*w);
    // Repeated because a WM_DESTROY or WM_NCDESTROY handler may have given the window the focus or
    // the capture since the first call.
    forget_focus_and_capture(hwnd);
    // This erase is what moves the parent's own destroy loop on: it takes children.front() until
    // the list is empty.
    if (Wnd* p = find(w->parent))
        std::erase(p->children, hwnd);
    // Pairs with the increment in CreateWindowEx; UnregisterClass refuses the class while the
    // count is above zero.
    --w->cls->windows;
    backend().destroy_surface(hwnd, outermost);
    // Last, because it ends the record: w dangles and the handle is stale after this line.
    state().windows.table.remove(hwnd);
}

// The cbWndExtra bytes a window long at index occupies, or null (and the error).
BYTE* extra_slot(Wnd& w, int index) {
    // The whole value must fit, not just its first byte. With 16 extra bytes and an 8-byte
    // intptr_t, index 8 is accepted and 9 is refused, as 9 + 8 is 17. Negative indexes are turned
    // away first, since the cast would make them huge.
    if (index < 0 || static_cast<size_t>(index) + sizeof(std::intptr_t) > w.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return w.extra.data() + index;
}

void place_default(Wnd& w, bool defaultPos, bool defaultSize) {
    SIZE screen = backend().screen_size();
    int sw = screen.cx, sh = screen.cy;
    // The size is settled before the position, which is clamped against it. A default size never
    // exceeds three quarters of the screen: 800 by 600 gives 600 by 450, while 1920 by 1080 gives
    // the full 640 by 480.
    if (defaultSize) {
        w.width = std::min(kDefaultWidth, sw * 3 / 4);
        w.height = std::min(kDefaultHeight, sh * 3 / 4);
    }
    if (defaultPos) {
        // Each default window starts 32 pixels further right and down, from 64 up to 288, and the
        // ninth is back at 64. The outer max keeps the top left corner on screen when the window
        // is larger than the screen.
        int step = 32 * (state().windows.placed++ % 8);
        w.x = std::max(0, std::min(64 + step, sw - w.width));
        w.y = std::max(0, std::min(64 + step, sh - w.height));
    }
}

} // namespace

// Gives null for a stale handle and for a closed display alike, and leaves the last error alone.
Wnd* find(HWND hwnd) {
    State* s = state_if_open();
    return s ? s->windows.table.get(hwnd) : nullptr;
}

// The form of find for API entry points, whose callers expect an error code for a bad handle.
Wnd* checked(HWND hwnd) {
    Wnd* w = find(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

bool is_top_level(const Wnd& w) {
    return !w.parent;
}

bool is_shown(HWND hwnd) {
    // Every ancestor counts: a window with WS_VISIBLE inside a hidden parent is not shown.
    for (Wnd* w = find(hwnd); w; w = find(w->parent))
        if (!(w->style & WS_VISIBLE) || w->surfaceLost)
            return false;
    // A handle that names no window never enters the loop, so it has to be told apart here from a
    // walk that reached the top.
    return find(hwnd) != nullptr;
}

bool takes_input(HWND hwnd) {
    // One disabled or dying ancestor blocks its whole branch. Visibility plays no part here.
    for (Wnd* w = find(hwnd); w; w = find(w->parent))
        if ((w->style & WS_DISABLED) || w->destroying)
            return false;
    return find(hwnd) != nullptr;
}

int client_height(const Wnd& w) {
    // A menu bar taller than the window leaves a client height of 0, not a negative one.
    return std::max(0, w.height - w.menuBar);
}

// Lists each window before its children, one top-level tree after another. The caller's vector is
// refilled, so its capacity is reused from call to call. The lambda receives itself as an argument
// in order to recurse.
void all_windows(std::vector<HWND>& out) {
    out.clear();
    auto add = [&](auto&& self, HWND h) -> void {
        out.push_back(h);
        if (Wnd* w = find(h))
            for (HWND c : w->children)
                self(self, c);
    };
    if (State* s = state_if_open())
        s->windows.table.for_each<HWND>([&](HWND h, const Wnd& w) {
            if (!w.parent)
                add(add, h);
        });
}

std::vector<HWND> all_windows() {
    std::vector<HWND> out;
    all_windows(out);
    return out;
}

void map_surface(Wnd& w) {
    backend().show_surface(w.self, true);
    w.mapped = true;
}

void unmap_surface(Wnd& w) {
    backend().show_surface(w.self, false);
    w.mapped = false;
}

void destroy_all_windows() {
    // Works from a snapshot and looks each handle up again, because destroying one window also
    // destroys those it owns, and handlers may destroy others.
    for (HWND h : all_windows())
        if (Wnd* w = find(h); w && !w->parent)
            DestroyWindow(h);
}

// Brings the record and the surface up to date before any message is sent, so a WM_SIZE or WM_MOVE
// handler that asks for the geometry gets the new one. A plain move repaints only on request,
// whereas a change of size repaints in any case.
void apply_geometry(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    Wnd* w = find(hwnd);
    if (!w)
        return;
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared before the fields are overwritten; the messages further down depend on the answers.
    bool moved = x != w->x || y != w->y;
    bool sized = width != w->width || height != w->height;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    if (moved || sized) {
        int xx, xy;
        surface_position(*w, &xx, &xy);
        backend().place_surface(hwnd, {xx, xy, xx + width, xy + height});
    }
    if (sized) {
        // The handler may destroy the window, so w is not used after this; the calls that follow
        // take the handle and look it up themselves.
        send_size(hwnd);
        invalidate_tree(hwnd);
    } else if (repaint) {
        invalidate_tree(hwnd);
    }
    if (moved)
        send_move(hwnd);
}

// Differs from apply_geometry in not placing the surface: only the record, WM_SIZE and the repaint
// follow. A size equal to the recorded one ends here, so a repeated report causes no second
// message.
void size_from_server(HWND hwnd, int width, int height) {
    Wnd* w = find(hwnd);
    if (!w || (width == w->width && height == w->height))
        return;
    w->width = width;
    w->height = height;
    send_size(hwnd);
    invalidate_tree(hwnd);
}

} // namespace plat::core

namespace plat {

using namespace core;

// Follows parents, not owners, so an owned dialog is its own top level. An unknown handle gives
// null.
HWND top_level_of(HWND hwnd) {
    Wnd* w = find(hwnd);
    while (w && w->parent) {
        hwnd = w->parent;
        w = find(hwnd);
    }
    return w ? hwnd : nullptr;
}

bool is_mapped(HWND hwnd) {
    Wnd* w = find(hwnd);
    return w && w->mapped;
}

std::vector<HWND> top_level_windows() {
    std::vector<HWND> out;
    if (core::State* s = core::state_if_open())
        s->windows.table.for_each<HWND>([&](HWND h, const core::Wnd& w) {
            if (!w.parent)
                out.push_back(h);
        });
    return out;
}

std::vector<HWND> child_windows(HWND parent) {
    Wnd* w = find(parent);
    // Returns a copy, which a caller can walk while windows are created or destroyed.
    return w ? w->children : std::vector<HWND>{};
}

void add_destroy_hook(DestroyHook hook) {
    g_destroyHooks.push_back(hook);
}

void set_menu_bar_height(HWND topLevel, int pixels) {
    Wnd* w = find(topLevel);
    if (!w || w->parent || pixels < 0 || pixels == w->menuBar)
        return;
    // The window's outer height stays as it is, so the client area gives up the room: a bar going
    // from 0 to 20 in a window 300 high leaves 280. That is why WM_SIZE follows.
    w->menuBar = pixels;
    w->ncDirty = pixels > 0;
    // Children keep their client coordinates, but their surfaces have to shift with the new
    // offset.
    for (HWND c : w->children) {
        Wnd* cw = find(c);
        if (!cw)
            continue;
        int cx, cy;
        surface_position(*cw, &cx, &cy);
        backend().move_surface(c, {cx, cy});
    }
    send_size(topLevel);
    invalidate_tree(topLevel);
}

int menu_bar_height(HWND topLevel) {
    Wnd* w = find(topLevel);
    return w && !w->parent ? w->menuBar : 0;
}

} // namespace plat

using namespace plat;
using namespace plat::core;

HINSTANCE GetModuleHandle(LPCSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return kThisModule;
}

ATOM RegisterClass(const WNDCLASS* wc) {
    // The order of the tests matters: the name is dereferenced only once it is known to be neither
    // null nor an atom. An empty name is refused too.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (find_class(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WndClass>();
    c->name = wc->lpszClassName;
    c->atom = g_nextAtom++;
    c->wc = *wc;
    c->wc.lpszClassName = nullptr; // the name lives in c->name
    c->wc.lpszMenuName = nullptr;
    g_classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto c = find_class(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(g_classes, c);
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    if (!open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    auto cls = find_class(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = style & WS_CHILD;
    if (child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    Wnd* parentW = nullptr;
    if (parent) {
        parentW = checked(parent);
        if (!parentW || parentW->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }

    auto record = std::make_unique<Wnd>();
    Wnd& init = *record;
    init.cls = cls;
    init.proc = cls->wc.lpfnWndProc;
    // The bit is held back because ShowWindow takes a window that already has it for visible and
    // would not map it.
    init.style = style & ~static_cast<DWORD>(WS_VISIBLE); // ShowWindow sets it below
    init.exStyle = exStyle;
    init.instance = instance;
    init.text = windowName ? windowName : "";
    init.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    // The same two arguments mean different things by style. For a child they are the parent and
    // the control id; for a top-level window they are the owner and the menu. An owner given as
    // some inner control is replaced by that control's top-level window.
    if (child) {
        init.parent = parent;
        init.id = reinterpret_cast<std::intptr_t>(menu);
    } else {
        init.owner = parent ? top_level_of(parent) : nullptr;
        init.menu = menu;
    }
    // CW_USEDEFAULT in x alone decides both coordinates, and in width alone both dimensions; y and
    // height are then ignored. Only top-level windows are given default values, so a child ends up
    // with zeros.
    bool defaultPos = x == CW_USEDEFAULT;
    bool defaultSize = width == CW_USEDEFAULT;
    init.x = defaultPos ? 0 : x;
    init.y = defaultPos ? 0 : y;
    init.width = defaultSize ? 0 : std::max(0, width);
    init.height = defaultSize ? 0 : std::max(0, height);
    if (!child)
        place_default(init, defaultPos, defaultSize);

    SurfaceDescription surface;
    surface.parent = child ? parent : nullptr;
    int xx, xy;
    surface_position(init, &xx, &xy);
    surface.placed = {xx, xy, xx + init.width, xy + init.height};
    surface.style = style;
    surface.exStyle = exStyle;
    surface.background = class_background(init);
    surface.dialog = (style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME);

    // The backend keeps its surface under the handle, so the handle comes first.
    HWND hwnd = state().windows.table.add<HWND>(std::move(record));
    // Removing the record is all the undoing needed, since the class count and the parent's child
    // list are touched only after this succeeds.
    if (!backend().create_surface(hwnd, surface)) {
        state().windows.table.remove(hwnd);
        return nullptr;
    }
    Wnd* w = find(hwnd);
    w->self = hwnd;
    ++cls->windows;
    if (child) // an owned top-level window is not its owner's child
        parentW->children.push_back(hwnd);
    if (!child)
        set_top_level_properties(*w);

    // Carries the position and size from the record, so a handler sees real numbers where the
    // caller passed CW_USEDEFAULT.
    CREATESTRUCT cs{param,      instance,  menu,
                    parent,     w->height, w->width,
                    w->y,       w->x,      static_cast<LONG>(style),
                    windowName, className, exStyle};
    // Either message can veto the window: 0 from WM_NCCREATE, in which case WM_CREATE is not sent,
    // or -1 from WM_CREATE. The handler may already have destroyed the window itself, hence the
    // check before DestroyWindow.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    send_size(hwnd);
    send_move(hwnd);
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (w->destroying)
        return TRUE;
    // Owned top-level windows (dialogs) go first.
    std::vector<HWND> owned;
    // Collected first and destroyed afterwards, because each DestroyWindow removes records from
    // the table being walked.
    state().windows.table.for_each<HWND>([&](HWND h, const Wnd& o) {
        if (o.owner == hwnd)
            owned.push_back(h);
    });
    for (HWND h : owned)
        DestroyWindow(h);
    destroy_tree(hwnd, true);
    backend().flush();
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Wnd* w = find(hwnd);
    if (!w || !find(parent))
        return FALSE;
    // Compares parents only, so a window is not its own child, and an owned window is not a child
    // of its owner.
    for (Wnd* p = w; p && p->parent; p = find(p->parent))
        if (p->parent == parent)
            return TRUE;
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Wnd* w = checked(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent;
    // The owner is reported only for WS_POPUP windows; other owned top-level windows get null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// The result tells whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    bool wasVisible = w->style & WS_VISIBLE;
    if (cmdShow == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = find(hwnd)))
            return TRUE;
        // The bit goes only after WM_SHOWWINDOW, so the handler still finds the window visible.
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        unmap_surface(*w);
        clear_update_tree(hwnd);
        forget_focus_and_capture(hwnd);
        backend().flush();
        return TRUE;
    }
    if (!w->parent)
        set_show_state(*w, cmdShow);
    // Showing a visible window again neither maps nor repaints it, but it can still activate it
    // below.
    if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = find(hwnd)))
            return FALSE;
        w->style |= WS_VISIBLE;
        map_surface(*w);
        invalidate_tree(hwnd);
    }
    bool activate =
        cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWMINIMIZED && cmdShow != SW_MINIMIZE;
    if (!w->parent && activate)
        on_top_level_shown(hwnd);
    backend().flush();
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (w->ncDirty) {
        // Cleared before sending, so that a handler which marks the frame dirty again is not
        // overruled on return.
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    if ((w = find(hwnd)) && needs_paint(*w))
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd) {
    return is_shown(hwnd) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = {0, 0, w->width, client_height(*w)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!pt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Translated in a local copy, which leaves the caller's point untouched if the backend fails.
    POINT onScreen{pt->x, pt->y + client_offset_y(*w)};
    if (!backend().to_screen(hwnd, &onScreen)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *pt = onScreen;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    POINT origin{0, 0};
    if (!pt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Finds where the client origin lies on the screen and subtracts it: with the origin at (100,
    // 150), screen point (130, 170) becomes (30, 20).
    if (!ClientToScreen(hwnd, &origin))
        return FALSE;
    pt->x -= origin.x;
    pt->y -= origin.y;
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // In client coordinates the window's top edge lies above 0 by the client offset.
    // ClientToScreen adds that offset back, which yields the corner of the whole window.
    POINT origin{0, -client_offset_y(*w)};
    if (!ClientToScreen(hwnd, &origin))
        return FALSE;
    *rect = {origin.x, origin.y, origin.x + w->width, origin.y + w->height};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Wnd* w = checked(hwnd);
    if (!w)
        return FALSE;
    // Filling in the recorded values makes apply_geometry see no change for that half, so it sends
    // no message for it.
    if (flags & SWP_NOMOVE) {
        x = w->x;
        y = w->y;
    }
    if (flags & SWP_NOSIZE) {
        cx = w->width;
        cy = w->height;
    }
    apply_geometry(hwnd, x, y, cx, cy, false);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    backend().flush();
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    if (!checked(hwnd))
        return FALSE;
    apply_geometry(hwnd, x, y, width, height, repaint);
    backend().flush();
    return TRUE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!checked(hwnd))
        return FALSE;
    // Goes through the window procedure, which lets a window keep its text in its own way.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!checked(hwnd))
        return 0;
    if (!buffer || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

std::intptr_t GetWindowLongPtr(HWND hwnd, int index) {
    Wnd* w = checked(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<std::intptr_t>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<std::intptr_t>(w->instance);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<std::intptr_t>(w->style);
    case GWL_EXSTYLE:
        return static_cast<std::intptr_t>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    BYTE* slot = extra_slot(*w, index);
    if (!slot)
        return 0;
    std::intptr_t value;
    // Copied bytewise, because the index need not be aligned for an intptr_t.
    std::memcpy(&value, slot, sizeof value);
    return value;
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value) {
    Wnd* w = checked(hwnd);
    if (!w)
        return 0;
    std::intptr_t old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one stays in place.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_ID:
        w->id = value;
        return old;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWLP_USERDATA:
        w->userData = value;
        return old;
    default:
        break;
    }
    BYTE* slot = extra_slot(*w, index);
    if (!slot)
        return 0;
    std::memcpy(slot, &value, sizeof value);
    return old;
}

void PlatformCloseDisplay() {
    if (!open_session())
        return;
    // Done while the session is still open, as WM_DESTROY handlers may look up windows and use the
    // backend.
    destroy_all_windows();
    // X reuses window ids on a new connection: nothing of this one (queued,
    // held, keys down) may reach it, and all of that goes with the session.
    close_connection();
}
