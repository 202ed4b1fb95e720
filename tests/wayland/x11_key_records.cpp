// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "x11_key_records.h"

#include "internal.h"
#include "platform/platform.h"
#include "process.h"
#include "pump.h"
#include "x11/x11.h"
#include "xdriver.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace keytest {

namespace {

// Plays evdev key events through XTest into a window of the layer's own and returns the records
// the X11 backend makes of them. X11Records sets the layout, opens the layer's display, maps and
// focuses a window and points g_sink at a local vector, which CaptureKeys fills as events are
// pumped. Outside that stretch g_sink is null and CaptureKeys takes nothing. Events builds the
// input from chords, and Describe prints records for failure messages.
std::vector<XKeyEvent>* g_sink = nullptr;

bool CaptureKeys(XEvent& e) {
    if (!g_sink || (e.type != KeyPress && e.type != KeyRelease))
        return false;
    g_sink->push_back(e.xkey);
    return true;
}

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

} // namespace

std::string Describe(const std::vector<KeyRecord>& records) {
    std::string out;
    for (const KeyRecord& r : records) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %3u plain %#6x sym %#6x%s%s text \"",
                      r.press ? "down" : "up  ", r.scanCode, r.plain, r.sym, r.alt ? " alt" : "",
                      r.ctrl ? " ctrl" : "");
        out += line;
        for (char ch : r.text) {
            // Where char is signed, a UTF-8 byte would be negative without this cast and pass for
            // a control character below.
            auto c = static_cast<unsigned char>(ch);
            // Control bytes and DEL are escaped, so Tab shows as \x09 and a record stays on one
            // line. Bytes from 0x80 up go through, which keeps UTF-8 readable.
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

KeyEvents Events(const std::vector<Chord>& chords) {
    KeyEvents events;
    for (const Chord& c : chords) {
        for (std::uint32_t code : c)
            events.push_back({code, true});
        // The chord {29, 46} becomes 29 down, 46 down, 46 up, 29 up.
        for (auto it = c.rbegin(); it != c.rend(); ++it)
            events.push_back({*it, false});
    }
    return events;
}

std::vector<KeyRecord> X11Records(const Layout& layout, const KeyEvents& events) {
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
    // A static's initialiser runs once, so repeated calls add the hook a single time.
    static bool hooked = (plat::x11::add_xevent_hook(CaptureKeys), true);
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
        XSetInputFocus(driver.display(), plat::x11::xwindow(w), RevertToParent, CurrentTime);
        // The server sends keys to the focused window, so the focus request must be handled before
        // the first key.
        XSync(driver.display(), False);
        g_sink = &seen;
        // X keycodes are evdev codes plus 8: evdev 30 is sent as 38.
        for (auto [code, press] : events)
            XTestFakeKeyEvent(driver.display(), code + 8, press, CurrentTime);
        XSync(driver.display(), False);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return seen.size() >= events.size(); }))
            << seen.size() << " of " << events.size() << " key events arrived";
        for (const XKeyEvent& e : seen)
            records.push_back(plat::x11::key_record(e));
        // The sink points at a local vector, so it must be cleared before this function returns.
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

bool IsModifierRecord(const KeyRecord& r) {
    // As X keysyms the range runs from Shift_L to Hyper_R, both included.
    return r.plain >= 0xFFE1 && r.plain <= 0xFFEE;
}

} // namespace keytest
