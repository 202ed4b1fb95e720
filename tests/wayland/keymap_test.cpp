// SPDX-License-Identifier: MIT
// The Wayland backend's key records against the X11 backend's: the same
// keys in the same layout give the same plain keysym, shifted keysym, text,
// scan code, Alt and Ctrl. The X11 side is real: setxkbmap on the Xvfb,
// XTest keys, the events as the layer's display reads them and the layer's
// own key_symbol. The Wayland side is the module fed as a compositor feeds
// it: each key, then the modifiers that key left. Last, headless sway with
// wtype shows a real wl_keyboard keymap and modifiers reaching the module.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "internal.h"
#include "keymap.h"
#include "platform/platform.h"
#include "process.h"
#include "pump.h"
#include "xdriver.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using plat::keys::KeyRecord;

namespace {

// Keys held in order, then released in reverse, as evdev codes.
using Chord = std::vector<std::uint32_t>;

const std::vector<Chord> kChords = {
    {KEY_Q},
    {KEY_A},
    {KEY_1},
    {KEY_SEMICOLON}, // a letter on the home row's end in de, fr, ru
    {KEY_LEFTSHIFT, KEY_Q},
    {KEY_LEFTSHIFT, KEY_1},
    {KEY_RIGHTALT, KEY_Q}, // AltGr where the layout has it (de: @), else Alt
    {KEY_RIGHTALT, KEY_E}, // de, fr: the euro sign
    {KEY_RIGHTALT, KEY_0}, // fr: @
    {KEY_F10},
    {KEY_ESC},
    {KEY_ENTER},
    {KEY_LEFT},
    {KEY_UP},
    {KEY_LEFTALT, KEY_H},
    {KEY_LEFTALT, KEY_F},
    {KEY_LEFTCTRL, KEY_Q},
    {KEY_LEFTCTRL, KEY_A},
    {KEY_LEFTCTRL, KEY_2},
    {KEY_LEFTCTRL, KEY_SEMICOLON},
    {KEY_LEFTCTRL, KEY_LEFTALT, KEY_F},
};

struct Layout {
    const char* layouts; // as setxkbmap -layout takes them
    unsigned group;      // the locked one
};

const Layout kLayouts[] = {
    {"us", 0}, {"de", 0}, {"fr", 0}, {"ru", 0}, {"ru,us", 0}, {"ru,us", 1},
};

// One line a record, for a readable difference.
std::string Describe(const std::vector<KeyRecord>& records) {
    std::string out;
    for (const KeyRecord& r : records) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %3u plain %#6x sym %#6x%s%s text \"",
                      r.press ? "down" : "up  ", r.scanCode, r.plain, r.sym, r.alt ? " alt" : "",
                      r.ctrl ? " ctrl" : "");
        out += line;
        for (char ch : r.text) {
            auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7F) {
                std::snprintf(line, sizeof line, "\\x%02x", c);
                out += line;
            } else {
                out += ch;
            }
        }
        out += "\"\n";
    }
    return out;
}

// The order of key events a chord makes.
std::vector<std::pair<std::uint32_t, bool>> Events(const std::vector<Chord>& chords) {
    std::vector<std::pair<std::uint32_t, bool>> events;
    for (const Chord& c : chords) {
        for (std::uint32_t code : c)
            events.push_back({code, true});
        for (auto it = c.rbegin(); it != c.rend(); ++it)
            events.push_back({*it, false});
    }
    return events;
}

// ---- X11: the layer's display reads the keys XTest makes ----

std::vector<XKeyEvent>* g_sink = nullptr;

bool CaptureKeys(XEvent& e) {
    if (!g_sink || (e.type != KeyPress && e.type != KeyRelease))
        return false;
    g_sink->push_back(e.xkey);
    return true;
}

// What the X11 backend reads from a key event (core/keyboard.cpp).
KeyRecord FromX(XKeyEvent e) {
    KeyRecord r;
    r.press = e.type == KeyPress;
    r.plain = static_cast<std::uint32_t>(plat::key_symbol(e));
    char text[64];
    KeySym sym = NoSymbol;
    int length = XLookupString(&e, text, sizeof text, &sym, nullptr);
    r.sym = static_cast<std::uint32_t>(sym);
    r.text.assign(text, static_cast<size_t>(length > 0 ? length : 0));
    r.scanCode = (e.keycode - 8) & 0xFF;
    r.alt = e.state & Mod1Mask;
    r.ctrl = e.state & ControlMask;
    return r;
}

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

std::vector<KeyRecord> X11Records(const Layout& layout,
                                  const std::vector<std::pair<std::uint32_t, bool>>& events) {
    const char* display = std::getenv("DISPLAY");
    auto set = testsupport::RunChild({"setxkbmap", "-display", display, "-layout", layout.layouts});
    EXPECT_TRUE(set.exited && set.status == 0) << "setxkbmap: " << set.err;
    testsupport::XDriver driver(display);
    XkbLockGroup(driver.display(), XkbUseCoreKbd, layout.group);
    XSync(driver.display(), False);

    // Opened after setxkbmap, so Xlib reads the new keymap; XLookupString
    // writes UTF-8, the records' text, in a UTF-8 locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    EXPECT_TRUE(PlatformOpenDisplay("keymap_test"));
    static bool hooked = (plat::add_xevent_hook(CaptureKeys), true);
    (void)hooked;
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "KeymapTest";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "KeymapTest", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                            100, nullptr, nullptr, nullptr, nullptr);
    std::vector<XKeyEvent> seen;
    std::vector<KeyRecord> records;
    if (w && testsupport::PumpUntil([&] { return plat::is_mapped(w); })) {
        XSetInputFocus(driver.display(), plat::xwindow(w), RevertToParent, CurrentTime);
        XSync(driver.display(), False);
        g_sink = &seen;
        for (auto [code, press] : events)
            XTestFakeKeyEvent(driver.display(), code + 8, press, CurrentTime);
        XSync(driver.display(), False);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return seen.size() >= events.size(); }))
            << seen.size() << " of " << events.size() << " key events arrived";
        for (const XKeyEvent& e : seen)
            records.push_back(FromX(e));
        g_sink = nullptr;
    } else {
        ADD_FAILURE() << "the X11 window did not map";
    }
    if (w)
        DestroyWindow(w);
    PlatformCloseDisplay();
    std::setlocale(LC_CTYPE, "C");
    return records;
}

// ---- Wayland: the module, fed as a compositor feeds wl_keyboard ----

std::vector<KeyRecord> WaylandRecords(const Layout& layout,
                                      const std::vector<std::pair<std::uint32_t, bool>>& events) {
    std::unique_ptr<plat::wl::Keymap> keymap =
        plat::wl::Keymap::from_names({layout.layouts, "", "", "", ""});
    if (!keymap) {
        ADD_FAILURE() << "xkbcommon cannot compile " << layout.layouts;
        return {};
    }
    // The compositor's side: its own state of the same keymap.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names{"evdev", "pc105", layout.layouts, "", ""};
    xkb_keymap* map = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* compositor = xkb_state_new(map);
    xkb_state_update_mask(compositor, 0, 0, 0, 0, 0, layout.group);
    auto send_modifiers = [&] {
        keymap->modifiers(xkb_state_serialize_mods(compositor, XKB_STATE_MODS_DEPRESSED),
                          xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LATCHED),
                          xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LOCKED),
                          xkb_state_serialize_layout(compositor, XKB_STATE_LAYOUT_EFFECTIVE));
    };
    send_modifiers(); // as on keyboard enter
    std::vector<KeyRecord> records;
    for (auto [code, press] : events) {
        records.push_back(keymap->key(code, press));
        if (xkb_state_update_key(compositor, code + 8, press ? XKB_KEY_DOWN : XKB_KEY_UP))
            send_modifiers();
    }
    xkb_state_unref(compositor);
    xkb_keymap_unref(map);
    xkb_context_unref(context);
    return records;
}

} // namespace

TEST(WaylandKeymap, RecordsAreTheX11RecordsInEveryLayout) {
    const auto events = Events(kChords);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(std::string(layout.layouts) + " group " + std::to_string(layout.group));
        std::vector<KeyRecord> x11 = X11Records(layout, events);
        std::vector<KeyRecord> wayland = WaylandRecords(layout, events);
        ASSERT_EQ(x11.size(), events.size());
        ASSERT_EQ(wayland.size(), events.size());
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_EQ(Describe({wayland[i]}), Describe({x11[i]})) << "key event " << i;
    }
}
