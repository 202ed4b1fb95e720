// SPDX-License-Identifier: MIT
// Modal dialogs from dialog templates.
//
// run_dialog, in order: the dialog window (hidden) and its controls, sized in
// dialog units of the template's font; centred on the owner; WM_INITDIALOG;
// the owner disabled; the dialog shown; then the modal loop, which blocks in
// GetMessage like any message loop, so X events keep flowing (the owner
// repaints, pings are answered) while the disabled owner gets no input. The
// loop ends when EndDialog was called, the dialog is gone or WM_QUIT arrives
// (which is posted again for the outer loop). Then the owner is enabled and
// the focus goes back where it was, both before the dialog is destroyed. A
// dialog shown before the window manager told its frame is placed again when
// it does.
//
// Default handling when the dialog procedure does not take a message:
// WM_COMMAND IDOK or IDCANCEL ends the dialog with that id; the close box
// (WM_CLOSE) is WM_COMMAND IDCANCEL.
#include "ui/state.h"

#include <cstdlib>
#include <span>

namespace plat::ui {

namespace {

constexpr char kDialogClass[] = "#32770";

struct CreateInfo {
    DLGPROC proc;
    std::shared_ptr<DialogState> state;
};

int mul_div(int value, int numerator, int denominator) {
    long long v = static_cast<long long>(value) * numerator;
    return static_cast<int>((v >= 0 ? v + denominator / 2 : v - denominator / 2) / denominator);
}

HWND first_child(HWND dialog, bool (*pred)(HWND)) {
    for (HWND c : child_windows(dialog))
        if (pred(c))
            return c;
    return nullptr;
}

bool can_focus(HWND c) {
    return IsWindowVisible(c) && IsWindowEnabled(c);
}

HWND initial_focus(HWND dialog) {
    HWND def = first_child(dialog, [](HWND c) { return can_focus(c) && is_default_button(c); });
    if (def)
        return def;
    return first_child(dialog, [](HWND c) {
        return can_focus(c) && (GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP) != 0;
    });
}

LRESULT dialog_default(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            EndDialog(hwnd, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        press_button(hwnd, IDCANCEL);
        return 0;
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r,
                 GetSysColorBrush(look_3d() ? COLOR_BTNFACE : COLOR_WINDOW));
        return 1;
    }
    case WM_SETFOCUS:
        if (DialogState* s = dialog_state(hwnd)) {
            HWND target = s->lastFocus && IsChild(hwnd, s->lastFocus) && can_focus(s->lastFocus)
                              ? s->lastFocus
                              : initial_focus(hwnd);
            if (target)
                SetFocus(target);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* info =
            static_cast<CreateInfo*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        if (info) {
            SetWindowLongPtr(hwnd, kDlgProcOffset, reinterpret_cast<std::intptr_t>(info->proc));
            info->state->self = hwnd;
            state().dialogs[hwnd] = info->state;
        }
    }
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, kDlgProcOffset))) {
        SetWindowLongPtr(hwnd, kMsgResultOffset, 0);
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        if (msg == WM_INITDIALOG)
            return handled;
        if (handled || !IsWindow(hwnd))
            return IsWindow(hwnd) ? GetWindowLongPtr(hwnd, kMsgResultOffset) : 0;
    }
    return dialog_default(hwnd, msg, wParam, lParam);
}

void register_dialog_class() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = dialog_proc;
    wc.cbWndExtra = kDialogExtraBytes;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

// A dialog for the window manager (the backend's describe_dialog), on the
// dialog face.
void set_dialog_properties(HWND dialog, int x, int y, int width, int height) {
    session().backend->describe_dialog(dialog, {x, y, x + width, y + height});
    session().backend->set_background(dialog, dialog_face());
}

// The default button's rectangle in the dialog's client area, if it has one.
bool default_button_rect(HWND dialog, RECT* out) {
    HWND def = first_child(dialog, [](HWND c) { return is_default_button(c); });
    RECT r{};
    if (!def || !GetWindowRect(def, &r))
        return false;
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    *out = {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    return true;
}

// After the controls exist, so that a dialog larger than the screen can keep
// its default button on it.
void place(HWND dialog, HWND owner, const FrameExtents& extents) {
    RECT client{};
    GetClientRect(dialog, &client);
    RECT keep{};
    bool hasDefault = default_button_rect(dialog, &keep);
    POINT at =
        dialog_position(owner, client.right, client.bottom, hasDefault ? &keep : nullptr, extents);
    MoveWindow(dialog, at.x, at.y, client.right, client.bottom, FALSE);
    set_dialog_properties(dialog, at.x, at.y, client.right, client.bottom);
}

bool create_controls(HWND dialog, const res::Dialog& t, const Font& f, HINSTANCE instance) {
    for (const res::DialogItem& item : t.items) {
        const char* cls = item.windowClass.id ? control_class(*item.windowClass.id)
                                              : item.windowClass.name.c_str();
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return false;
        }
        std::string text = item.title.id ? std::string() : item.title.name;
        DWORD style = (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP);
        HWND c = CreateWindowEx(
            item.exStyle, cls, text.c_str(), style, mul_div(item.x, f.aveCharWidth, 4),
            mul_div(item.y, f.height(), 8), mul_div(item.cx, f.aveCharWidth, 4),
            mul_div(item.cy, f.height(), 8), dialog,
            reinterpret_cast<HMENU>(std::uintptr_t{item.id}), instance, nullptr);
        if (!c)
            return false;
        res::IconGroup group;
        if ((item.style & 0x1F) == SS_ICON && item.title.id &&
            res::load_icon_group(*item.title.id, &group))
            set_static_icon(c, group);
    }
    return true;
}

void modal_loop(DialogState& state) {
    HWND dialog = state.self;
    while (!state.ended && IsWindow(dialog)) {
        MSG msg;
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop outside
            break;
        }
        if (got < 0)
            break;
        bool ours = msg.hwnd == dialog || IsChild(dialog, msg.hwnd);
        // Keys typed ahead were aimed when they arrived; they belong to the
        // control that has the focus now (Tab may have moved it meanwhile).
        HWND focus = GetFocus();
        if (ours && msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR && focus &&
            IsChild(dialog, focus))
            msg.hwnd = focus;
        if (!ours || !dialog_key(state, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        focus = GetFocus();
        if (focus && IsChild(dialog, focus))
            state.lastFocus = focus;
    }
}

} // namespace

DialogState* dialog_state(HWND dialog) {
    auto it = state().dialogs.find(dialog);
    return it == state().dialogs.end() ? nullptr : it->second.get();
}

const Font& font_for(HWND control) {
    DialogState* s = dialog_state(GetParent(control));
    return s && s->font ? *s->font : default_dialog_font();
}

bool dialog_input(const InputEvent& e) {
    DialogState* s = e.kind == InputEvent::kFramed ? dialog_state(e.window) : nullptr;
    if (!s || !s->placeWhenFramed)
        return false;
    s->placeWhenFramed = false;
    place(e.window, s->owner,
          {static_cast<int>(e.area.left), static_cast<int>(e.area.right),
           static_cast<int>(e.area.top), static_cast<int>(e.area.bottom)});
    return true;
}

void forget_dialog(HWND hwnd) {
    state().dialogs.erase(hwnd);
}

HWND find_control(HWND dialog, int id) {
    // Template ids are 16 bits: IDC_STATIC (-1) is stored as 0xFFFF.
    for (HWND c : child_windows(dialog))
        if (static_cast<WORD>(GetWindowLongPtr(c, GWLP_ID)) == static_cast<WORD>(id))
            return c;
    return nullptr;
}

void press_button(HWND dialog, int id) {
    HWND button = find_control(dialog, id);
    if (button && !IsWindowEnabled(button))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 0),
                reinterpret_cast<LPARAM>(button));
}

INT_PTR run_dialog(const res::Dialog& t, HWND owner, DLGPROC proc, LPARAM param, bool messageBox) {
    if (!open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return -1;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    owner = top_level_of(owner);
    HWND focusBefore = GetFocus();
    register_dialog_class();
    register_control_classes();
    auto state = std::make_shared<DialogState>();
    state->messageBox = messageBox;
    state->font = (t.style & DS_SETFONT) && !t.faceName.empty() ? &font(t.faceName, t.pointSize)
                                                                : &default_dialog_font();
    const Font& f = *state->font;
    int width = std::max(1, mul_div(t.cx, f.aveCharWidth, 4));
    int height = std::max(1, mul_div(t.cy, f.height(), 8));
    DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD | WS_DISABLED);
    HINSTANCE instance = GetModuleHandle(nullptr);
    CreateInfo info{proc, state};
    HWND dialog = CreateWindowEx(t.exStyle, kDialogClass, t.caption.c_str(), style, 0, 0, width,
                                 height, owner, nullptr, instance, &info);
    if (!dialog)
        return -1;
    if (!create_controls(dialog, t, f, instance)) {
        DWORD error = GetLastError();
        DestroyWindow(dialog);
        SetLastError(error);
        return -1;
    }
    set_dialog_properties(dialog, 0, 0, width, height); // the frame the WM gives depends on them
    FrameExtents extents = session().backend->frame_extents_before_mapping(dialog);
    place(dialog, owner, extents);
    state->owner = owner;
    state->placeWhenFramed = extents.late;
    HWND focus = initial_focus(dialog);
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus &&
        IsWindow(focus))
        state->lastFocus = focus;

    bool disabledOwner = false;
    if (!state->ended && IsWindow(dialog)) {
        disabledOwner = owner && IsWindowEnabled(owner);
        if (disabledOwner)
            EnableWindow(owner, FALSE);
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        modal_loop(*state);
    }
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // The keys go back before the dialog goes. A dialog destroyed with the
    // keys leaves the X focus to fall back to its parent, and a window
    // manager then picks a window itself, as late as it runs: it may take
    // the keys from the owner again after the user has typed into it.
    if (focusBefore && IsWindow(focusBefore) && IsWindowEnabled(focusBefore))
        SetFocus(focusBefore);
    else if (owner && IsWindow(owner))
        SetFocus(owner);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return state->result;
}

} // namespace plat::ui

using namespace plat::ui;

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    WORD id = 0;
    if (!templateName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!res::resource_id(templateName, &id))
        return -1;
    std::span<const BYTE> bytes;
    res::Dialog parsed;
    if (!res::find_module_resource(RT_DIALOG, id, &bytes) || !res::parse_dialog(bytes, &parsed))
        return -1;
    return run_dialog(parsed, owner, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = dialog_state(dialog);
    if (!s) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    s->ended = true;
    s->result = result;
    PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop if it waits
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND c = find_control(dialog, id);
    if (!c)
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return c;
}

int GetDlgCtrlID(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        return 0; // only child windows have an id
    return static_cast<int>(GetWindowLongPtr(hwnd, GWLP_ID));
}
