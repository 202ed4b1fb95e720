// SPDX-License-Identifier: MIT
// Keys: a backend's key records become WM_KEYDOWN/WM_KEYUP with virtual-key
// codes, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held (without Ctrl), for
// Alt itself and for F10. TranslateMessage then puts the key's character in
// front of the queue as WM_CHAR (WM_SYSCHAR for the system keys); the
// character is the one the backend gave for the press, kept here until then.
#include "core.h"
#include "core/state.h"
#include "keysyms.h"

#include <string>

namespace plat::core {

namespace {

// Key input is handled in two steps that meet through state().keys. translate_key turns one
// backend record into a key message, notes whether that scan code is down, and sets the press's
// character aside. When the program later passes the message to TranslateMessage, the character is
// found again by the message's time and scan code, so both must reach it unchanged. A key message
// with no character set aside gets one worked out from its virtual-key code, if that code has one.
constexpr size_t kKeptChars = 64;

struct KeyName {
    std::uint32_t sym;
    UINT vk;
};
// Left and right variants share one code, so a program can't tell them apart by wParam. Letters,
// digits, function keys and keypad digits are not listed, as vk_from_keysym computes them from
// their ranges.
constexpr KeyName kKeys[] = {
    {keys::kBackSpace, VK_BACK},
    {keys::kTab, VK_TAB},
    {keys::kIsoLeftTab, VK_TAB},
    {keys::kReturn, VK_RETURN},
    {keys::kKpEnter, VK_RETURN},
    {keys::kShiftL, VK_SHIFT},
    {keys::kShiftR, VK_SHIFT},
    {keys::kControlL, VK_CONTROL},
    {keys::kControlR, VK_CONTROL},
    {keys::kAltL, VK_MENU},
    {keys::kAltR, VK_MENU},
    {keys::kMetaL, VK_MENU},
    {keys::kMetaR, VK_MENU},
    {keys::kPause, VK_PAUSE},
    {keys::kCapsLock, VK_CAPITAL},
    {keys::kEscape, VK_ESCAPE},
    {keys::kSpace, VK_SPACE},
    {keys::kPrior, VK_PRIOR},
    {keys::kNext, VK_NEXT},
    {keys::kEnd, VK_END},
    {keys::kHome, VK_HOME},
    {keys::kLeft, VK_LEFT},
    {keys::kUp, VK_UP},
    {keys::kRight, VK_RIGHT},
    {keys::kDown, VK_DOWN},
    {keys::kInsert, VK_INSERT},
    {keys::kDelete, VK_DELETE},
    {keys::kKpMultiply, VK_MULTIPLY},
    {keys::kKpAdd, VK_ADD},
    {keys::kKpSubtract, VK_SUBTRACT},
    {keys::kKpDecimal, VK_DECIMAL},
    {keys::kKpDivide, VK_DIVIDE},
    {keys::kSemicolon, VK_OEM_1},
    {keys::kEqual, VK_OEM_PLUS},
    {keys::kComma, VK_OEM_COMMA},
    {keys::kMinus, VK_OEM_MINUS},
    {keys::kPeriod, VK_OEM_PERIOD},
    {keys::kSlash, VK_OEM_2},
    {keys::kGrave, VK_OEM_3},
    {keys::kBracketLeft, VK_OEM_4},
    {keys::kBackslash, VK_OEM_5},
    {keys::kBracketRight, VK_OEM_6},
    {keys::kApostrophe, VK_OEM_7},
};

// Both letter cases give the same code: the keysyms for c and C both become 'C'. The result 0
// means the keysym has no code here, which translate_key uses to try its second keysym.
UINT vk_from_keysym(std::uint32_t sym) {
    if (sym >= keys::kLowerA && sym <= keys::kLowerZ)
        return static_cast<UINT>('A' + (sym - keys::kLowerA));
    if (sym >= keys::kA && sym <= keys::kZ)
        return static_cast<UINT>('A' + (sym - keys::kA));
    if (sym >= keys::k0 && sym <= keys::k9)
        return static_cast<UINT>('0' + (sym - keys::k0));
    if (sym >= keys::kF1 && sym <= keys::kF24)
        return static_cast<UINT>(VK_F1 + (sym - keys::kF1));
    if (sym >= keys::kKp0 && sym <= keys::kKp9)
        return static_cast<UINT>(VK_NUMPAD0 + (sym - keys::kKp0));
    for (const KeyName& k : kKeys)
        if (k.sym == sym)
            return k.vk;
    return 0;
}

// The character of a key press: control characters as X gives them
// (Return, Tab, Escape, Backspace, Ctrl+letter), else the keysym's code point.
WPARAM char_of(const std::string& text, std::uint32_t sym) {
    // This test comes first because Ctrl+C still carries a letter keysym: text "\x03" must give 3,
    // not the 'c' the next test would return.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x20)
        return static_cast<unsigned char>(text[0]);
    // In these two ranges the keysym equals the Latin-1 code point, so 0xE9 is é as it stands.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<WPARAM>(sym);
    // Unicode keysyms are the code point plus 0x01000000: 0x010020AC gives 0x20AC. A code point
    // above 0xFFFF is returned whole, not as a surrogate pair.
    if ((sym & 0xFF000000) == 0x01000000)
        return static_cast<WPARAM>(sym & 0x00FFFFFF);
    if (sym >= keys::kKp0 && sym <= keys::kKp9)
        return static_cast<WPARAM>('0' + (sym - keys::kKp0));
    return 0;
}

// The character a synthetic key message stands for, from its code alone.
WPARAM char_of_vk(WPARAM vk) {
    // The code says nothing of Shift, so a letter comes out in lower case: 'A' (0x41) gives 'a'
    // (0x61).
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
    // Cut to the eight bits lParam has for it, so that TranslateMessage reads back the same number
    // that is stored with the character.
    unsigned scanCode = key.scanCode & 0xFF;
    State::Keys& kept = state().keys;
    // Read before it is overwritten: a press that finds its key already down is an auto-repeat.
    bool wasDown = kept.down[scanCode];
    kept.down[scanCode] = press;

    UINT message =
        press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 0 is a repeat count of one, bits 16 to 23 the scan code, 29 Alt, 30 "was down before",
    // 31 "released". For scan code 0x1E without Alt, the first press gives 0x001E0001, a repeat
    // 0x401E0001 and the release 0xC01E0001.
    auto lParam =
        static_cast<LPARAM>(1u | (scanCode << 16) | (alt ? 1u << 29 : 0u) |
                            (wasDown || !press ? 1u << 30 : 0u) | (press ? 0u : 1u << 31));
    if (press) {
        if (WPARAM ch = char_of(key.text, key.sym)) {
            // A program need not translate every key, so entries can be left behind. The limit
            // drops the oldest: a 65th waiting character pushes out the first.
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
        // The entry is erased once used, so each kept character is delivered at most once.
        if (it->time == msg->time && it->scanCode == scanCode) {
            ch = it->ch;
            chars.erase(it);
            break;
        }
    }
    // Kept characters are never 0, so 0 here means that no entry matched, as with a key message
    // the program posted itself.
    if (!ch)
        ch = char_of_vk(msg->wParam);
    if (!ch)
        return FALSE;
    // At the front, the character is fetched before keys already waiting behind this one, which
    // keeps typed text in order.
    queue_front(
        {msg->hwnd,
         msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
         ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}
