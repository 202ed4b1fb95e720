// SPDX-License-Identifier: MIT
// X key events as the core's key records.
#include "plain_keysym.h"
#include "x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace plat::x11 {

// Turns an X key event into a record holding both the symbol with modifiers applied and the plain
// one, which key_symbol picks from each layout group's unshifted symbols and the group active in
// the event's state.
KeySym key_symbol(const XKeyEvent& e) {
    Display* d = display();
    auto code = static_cast<KeyCode>(e.keycode);
    std::uint32_t level0[XkbNumKbdGroups] = {};
    for (int group = 0; group < XkbNumKbdGroups; ++group)
        level0[group] = static_cast<std::uint32_t>(XkbKeycodeToKeysym(d, code, group, 0));
    return keys::plain_keysym(level0, XkbGroupForCoreState(e.state));
}

keys::KeyRecord key_record(const XKeyEvent& event) {
    XKeyEvent e = event; // XLookupString takes it by pointer to non-const
    keys::KeyRecord key;
    key.press = e.type == KeyPress;
    key.plain = static_cast<std::uint32_t>(key_symbol(e));
    char text[16];
    KeySym sym = NoSymbol;
    int length = XLookupString(&e, text, sizeof text, &sym, nullptr);
    key.sym = static_cast<std::uint32_t>(sym);
    // The length rules, since XLookupString does not end the text with a null; a key without text
    // gives an empty string.
    key.text.assign(text, static_cast<size_t>(length > 0 ? length : 0));
    // X keycodes start at 8, so keycode 38 becomes 30.
    key.scanCode = (e.keycode - 8) & 0xFF;
    key.alt = e.state & Mod1Mask;
    key.ctrl = e.state & ControlMask;
    key.shift = e.state & ShiftMask;
    return key;
}

} // namespace plat::x11
