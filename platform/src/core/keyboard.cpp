// SPDX-License-Identifier: MIT
// Keys: a backend's key records become WM_KEYDOWN/WM_KEYUP with virtual-key
// codes, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held (without Ctrl), for
// Alt itself and for F10. TranslateMessage then puts the key's character in
// front of the queue as WM_CHAR (WM_SYSCHAR for the system keys); the
// character is the one the backend gave for the press, kept here until then.
#include "core.h"
#include "core/state.h"

#include <X11/keysym.h>

#include <string>

namespace plat::core {

namespace {

constexpr size_t kKeptChars = 64;

struct KeyName {
    std::uint32_t sym;
    UINT vk;
};
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

UINT vk_from_keysym(std::uint32_t sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<UINT>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F24)
        return static_cast<UINT>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (sym - XK_KP_0));
    for (const KeyName& k : kKeys)
        if (k.sym == sym)
            return k.vk;
    return 0;
}

// The character of a key press: control characters as X gives them
// (Return, Tab, Escape, Backspace, Ctrl+letter), else the keysym's code point.
WPARAM char_of(const std::string& text, std::uint32_t sym) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x20)
        return static_cast<unsigned char>(text[0]);
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<WPARAM>(sym);
    if ((sym & 0xFF000000) == 0x01000000)
        return static_cast<WPARAM>(sym & 0x00FFFFFF);
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<WPARAM>('0' + (sym - XK_KP_0));
    return 0;
}

// The character a synthetic key message stands for, from its code alone.
WPARAM char_of_vk(WPARAM vk) {
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
        vk == VK_BACK || vk == VK_TAB)
        return vk;
    return 0;
}

} // namespace

void translate_key(const keys::KeyRecord& key, DWORD time, HWND target) {
    UINT vk = vk_from_keysym(key.plain);
    if (!vk)
        vk = vk_from_keysym(key.sym);
    if (!vk)
        return;
    bool press = key.press, alt = key.alt, ctrl = key.ctrl;
    bool system = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;
    unsigned scanCode = key.scanCode & 0xFF;
    State::Keys& kept = state().keys;
    bool wasDown = kept.down[scanCode];
    kept.down[scanCode] = press;

    UINT message =
        press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    auto lParam =
        static_cast<LPARAM>(1u | (scanCode << 16) | (alt ? 1u << 29 : 0u) |
                            (wasDown || !press ? 1u << 30 : 0u) | (press ? 0u : 1u << 31));
    if (press) {
        if (WPARAM ch = char_of(key.text, key.sym)) {
            kept.chars.push_back({time, scanCode, ch});
            if (kept.chars.size() > kKeptChars)
                kept.chars.pop_front();
        }
    }
    queue_input({target, message, vk, lParam, time, last_pointer()});
}

} // namespace plat::core

using namespace plat::core;

BOOL TranslateMessage(const MSG* msg) {
    State* s = state_if_open();
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !s)
        return FALSE;
    auto scanCode = static_cast<unsigned>((static_cast<std::uintptr_t>(msg->lParam) >> 16) & 0xFF);
    WPARAM ch = 0;
    auto& chars = s->keys.chars;
    for (auto it = chars.begin(); it != chars.end(); ++it) {
        if (it->time == msg->time && it->scanCode == scanCode) {
            ch = it->ch;
            chars.erase(it);
            break;
        }
    }
    if (!ch)
        ch = char_of_vk(msg->wParam);
    if (!ch)
        return FALSE;
    queue_front(
        {msg->hwnd,
         msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
         ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}
