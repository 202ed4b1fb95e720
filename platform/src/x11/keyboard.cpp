// SPDX-License-Identifier: MIT
// X key events as the core's key records.
#include "x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace plat::x11 {

KeySym key_symbol(const XKeyEvent& e) {
    Display* d = display();
    auto code = static_cast<KeyCode>(e.keycode);
    KeySym sym = XkbKeycodeToKeysym(d, code, static_cast<int>(XkbGroupForCoreState(e.state)), 0);
    if (sym == NoSymbol)
        sym = XkbKeycodeToKeysym(d, code, 0, 0); // a key with fewer groups: its first
    // Characters beyond Latin-1 below the function keys (0xFF00 up).
    bool otherScript = sym > 0xFF && sym < 0xFF00;
    for (int group = 0; otherScript && group < XkbNumKbdGroups; ++group) {
        KeySym latin = XkbKeycodeToKeysym(d, code, group, 0);
        if (latin != NoSymbol && latin <= 0xFF)
            return latin;
    }
    return sym;
}

KeyInput key_input(const XKeyEvent& event) {
    XKeyEvent e = event; // XLookupString takes it by pointer to non-const
    KeyInput key;
    key.press = e.type == KeyPress;
    key.code = e.keycode;
    key.plain = static_cast<std::uint32_t>(key_symbol(e));
    KeySym sym = NoSymbol;
    key.length = XLookupString(&e, key.text, sizeof key.text, &sym, nullptr);
    key.sym = static_cast<std::uint32_t>(sym);
    key.alt = e.state & Mod1Mask;
    key.ctrl = e.state & ControlMask;
    key.time = static_cast<DWORD>(e.time);
    return key;
}

} // namespace plat::x11
