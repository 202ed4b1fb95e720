// SPDX-License-Identifier: MIT
// The predefined controls a dialog template can name: static text and icons,
// and push buttons. They paint everything themselves (child windows have no
// X background) with their dialog's font.
//
// A push button is clicked by a left press and a release inside it (it holds
// the capture in between and looks pushed while the pointer is inside), or by
// Space while it has the focus; a click sends WM_COMMAND (id, BN_CLICKED) to
// the parent.
#include "ui/state.h"

#include <cstdlib>

namespace plat::ui {

namespace {

// Implements two window classes, each with its own window procedure, on top of per-window entries
// in state().controls. A button gets its entry at WM_NCCREATE, a static only when set_static_icon
// gives it a picture. Input handlers change the entry and invalidate the window; the next WM_PAINT
// goes through paint, which reads the entry back and draws. The classes must be registered before
// a dialog creates its controls, and forget_control drops the entry.
constexpr WORD kButtonOrdinal = 0x0080, kStaticOrdinal = 0x0082;
constexpr char kButtonClass[] = "Button", kStaticClass[] = "Static";
constexpr WORD kClicked = 0; // BN_CLICKED
constexpr DWORD kStaticKindMask = 0x1F;

using Kind = ControlState::Kind;

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// The buffer has one character more than the text for the terminator, and the final resize cuts it
// off again: "OK" gives length 2, a buffer of 3 and a result of 2. Negative results count as 0.
std::string text_of(HWND hwnd) {
    auto length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, '\0');
    auto got = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(0, got)));
    return text;
}

void paint_static(HWND hwnd, Painter& p, const RECT& client) {
    DWORD style = style_of(hwnd);
    COLORREF face = dialog_face();
    p.fill(client, face);
    if ((style & kStaticKindMask) == SS_ICON) {
        // Looked up with find, so painting an icon control that has no picture adds no entry; it
        // shows the plain face.
        auto it = state().controls.find(hwnd);
        if (it != state().controls.end())
            p.image(0, 0, it->second.icon, face);
        return;
    }
    const Font& f = font_for(hwnd);
    COLORREF color = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    bool prefixes = !(style & SS_NOPREFIX);
    int top = 0;
    for (const std::string& line : wrap_text(f, text_of(hwnd), client.right)) {
        Label l = parse_label(line, prefixes);
        int width = text_width(f, l.text);
        int x = (style & kStaticKindMask) == SS_CENTER  ? (client.right - width) / 2
                : (style & kStaticKindMask) == SS_RIGHT ? client.right - width
                                                        : 0;
        p.label(f, x, top, l, color);
        top += f.height();
    }
}

void paint_button(HWND hwnd, Painter& p, const RECT& client) {
    const ControlState& s = state().controls[hwnd];
    bool isDefault = is_default_button(hwnd);
    RECT r = client;
    p.fill(r, GetSysColor(look_3d() ? COLOR_BTNFACE : COLOR_WINDOW));
    COLORREF black = RGB(0, 0, 0);
    if (isDefault) {
        p.frame(r, black);
        // The default button's black frame takes the outer pixel, so the edge drawn next moves in
        // by one. The label is centred on client, not r, and stays put.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (!look_3d())
        p.frame(r, black);
    else if (s.pressed)
        p.frame(r, GetSysColor(COLOR_BTNSHADOW));
    else
        p.bevel(r, true);
    const Font& f = font_for(hwnd);
    Label l = parse_label(text_of(hwnd));
    int shift = s.pressed ? 1 : 0;
    int x = (client.right - text_width(f, l.text)) / 2 + shift;
    int top = (client.bottom - f.height()) / 2 + shift;
    p.label(f, x, top, l, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (GetFocus() == hwnd)
        p.dotted_frame({client.left + 4, client.top + 4, client.right - 4, client.bottom - 4},
                       black);
}

// A failed BeginPaint returns without EndPaint. Once it succeeds, EndPaint runs even if the
// backend gives no painter, and the painter goes out of scope before it.
void paint(HWND hwnd, void (*draw)(HWND, Painter&, const RECT&)) {
    PAINTSTRUCT ps;
    if (!BeginPaint(hwnd, &ps))
        return;
    RECT client{};
    GetClientRect(hwnd, &client);
    {
        if (auto p = session().backend->painter(hwnd))
            draw(hwnd, *p, client);
    }
    EndPaint(hwnd, &ps);
}

// Invalidates only on a real change, so mouse moves within a held button cause no repaints.
void set_pressed(HWND hwnd, bool pressed) {
    ControlState& s = state().controls[hwnd];
    if (s.pressed != pressed) {
        s.pressed = pressed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// SendMessage returns only after the parent has handled the click, and the parent may destroy the
// button meanwhile. Callers therefore finish their state changes first and leave hwnd alone
// afterwards.
void click(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    auto id = static_cast<unsigned>(GetWindowLongPtr(hwnd, GWLP_ID));
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, kClicked), reinterpret_cast<LPARAM>(hwnd));
}

// Right and bottom edges are outside: in a button 80 wide, x 79 is in and 80 is out. With the
// capture held, coordinates can be negative.
bool inside(HWND hwnd, LPARAM lParam) {
    RECT r{};
    GetClientRect(hwnd, &r);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What both kinds do: repaint when the text or the enabled state changes.
LRESULT common_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_SETTEXT || msg == WM_ENABLE)
        InvalidateRect(hwnd, nullptr, FALSE);
    return r;
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE:
        // Marks the window for is_push_button. The message still goes on to DefWindowProc, whose
        // result decides whether creation continues.
        state().controls[hwnd].kind = Kind::Button;
        break;
    case WM_PAINT:
        paint(hwnd, paint_button);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        state().controls[hwnd].tracking = true;
        set_pressed(hwnd, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state().controls[hwnd].tracking)
            set_pressed(hwnd, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        // Saved first, as the next line clears it and a WM_CAPTURECHANGED from ReleaseCapture
        // would too.
        bool wasTracking = state().controls[hwnd].tracking;
        state().controls[hwnd].tracking = false;
        set_pressed(hwnd, false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (wasTracking && inside(hwnd, lParam))
            click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture in mid-press cancels the click: a later release finds tracking false.
        state().controls[hwnd].tracking = false;
        set_pressed(hwnd, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            state().controls[hwnd].spaceDown = true;
            set_pressed(hwnd, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // Without a press seen by this button, releasing Space does not click, for example when
        // the focus arrived while the key was held.
        if (wParam == VK_SPACE && state().controls[hwnd].spaceDown) {
            state().controls[hwnd].spaceDown = false;
            set_pressed(hwnd, false);
            click(hwnd);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The dotted frame depends on GetFocus at paint time, so both focus changes need a
        // repaint.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return common_proc(hwnd, msg, wParam, lParam);
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        paint(hwnd, paint_static);
        return 0;
    default:
        return common_proc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Null for other ordinals, which create_controls reports as ERROR_CANNOT_FIND_WND_CLASS.
const char* control_class(WORD ordinal) {
    switch (ordinal) {
    case kButtonOrdinal:
        return kButtonClass;
    case kStaticOrdinal:
        return kStaticClass;
    default:
        return nullptr;
    }
}

void register_control_classes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = button_proc;
    wc.lpszClassName = kButtonClass;
    RegisterClass(&wc);
    wc.lpfnWndProc = static_proc;
    wc.lpszClassName = kStaticClass;
    RegisterClass(&wc);
}

void set_static_icon(HWND control, const res::IconGroup& group) {
    // The image closest to the standard 32x32 icon size.
    const res::IconImage* best = nullptr;
    // The strict comparison keeps the earlier image on a tie: widths 16 and 48 are both 16 away,
    // so whichever is listed first wins.
    for (const res::IconImage& image : group.images)
        if (!best || std::abs(image.width - 32) < std::abs(best->width - 32))
            best = &image;
    if (!best)
        return;
    state().controls[control].icon = *best;
    // An icon control takes the size of its picture.
    SetWindowPos(control, nullptr, 0, 0, best->width, best->height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control, nullptr, FALSE);
}

bool is_push_button(HWND hwnd) {
    auto it = state().controls.find(hwnd);
    return it != state().controls.end() && it->second.kind == Kind::Button;
}

bool is_default_button(HWND hwnd) {
    // The low four bits hold the button type, so flags such as WS_TABSTOP don't disturb the test.
    // The kind is checked first because SS_CENTER has the same value, 1, on a static.
    return is_push_button(hwnd) && (style_of(hwnd) & 0x0F) == BS_DEFPUSHBUTTON;
}

// An entry left behind would pass its old state to a later window with the same handle. Erasing an
// unknown handle does nothing.
void forget_control(HWND hwnd) {
    state().controls.erase(hwnd);
}

} // namespace plat::ui
