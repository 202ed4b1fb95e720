// SPDX-License-Identifier: MIT
// The tests' hands and eyes on a headless kwin (WAYLAND_DISPLAY): one fake
// input device (pointer, keys, touch) and the window list, driven by lines
// on stdin, each answered once kwin has taken it:
//
//   move <x> <y>                 pointer to a point of the output, in its units
//   press|release <button>       left, right or middle
//   key <keysym> press|release   on the key of a US keymap giving it
//   touch down <id> <x> <y> | touch move <id> <x> <y> | touch up <id> |
//   touch cancel | touch frame
//   windows                      "window <n> <uuid> <pid> <x> <y> <w> <h>
//                                 <app_id>\t<title>" per window, then "end"
//   close <n>                    the close request, as a close box sends it
//
// Answers: "ok" (after the windows' lines too) or "error <why>". kwin
// offers these protocols only to a client it can name by its executable,
// which it reads from /proc: a client of another user (root) is refused, so
// the test bed runs this as the compositor's user. The device stays on the
// seat for this process's life, so clients started later bind a pointer,
// keyboard and touch before any input is sent.
#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Window {
    org_kde_plasma_window* object = nullptr;
    std::string uuid, appId, title;
    unsigned pid = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    bool mapped = true;
};

struct Desk {
    org_kde_kwin_fake_input* input = nullptr;
    org_kde_plasma_window_management* windows = nullptr;
    std::map<unsigned, std::unique_ptr<Window>> list; // by our number, in order of coming
    unsigned next = 1;
    xkb_keymap* keymap = nullptr;
};

Window* of(void* data) {
    return static_cast<Window*>(data);
}
void title(void* d, org_kde_plasma_window*, const char* t) {
    of(d)->title = t ? t : "";
}
void app_id(void* d, org_kde_plasma_window*, const char* a) {
    of(d)->appId = a ? a : "";
}
void state(void*, org_kde_plasma_window*, uint32_t) {}
void desktop(void*, org_kde_plasma_window*, int32_t) {}
void icon_name(void*, org_kde_plasma_window*, const char*) {}
void unmapped(void* d, org_kde_plasma_window*) {
    of(d)->mapped = false;
}
void initial(void*, org_kde_plasma_window*) {}
void parent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void geometry(void* d, org_kde_plasma_window*, int32_t x, int32_t y, uint32_t w, uint32_t h) {
    Window* win = of(d);
    win->x = x;
    win->y = y;
    win->width = w;
    win->height = h;
}
void icon(void*, org_kde_plasma_window*) {}
void pid(void* d, org_kde_plasma_window*, uint32_t p) {
    of(d)->pid = p;
}
void entered(void*, org_kde_plasma_window*, const char*) {}
void menu(void*, org_kde_plasma_window*, const char*, const char*) {}
// Later versions' events (activities, resource name) never come at 13.
const org_kde_plasma_window_listener kWindow = {
    title, app_id, state,   desktop, icon_name, unmapped, initial, parent, geometry,
    icon,  pid,    entered, entered, menu,      entered,  entered, entered};

void show_desktop(void*, org_kde_plasma_window_management*, uint32_t) {}
void window(void*, org_kde_plasma_window_management*, uint32_t) {} // the uuid's event follows
void stacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void stacking_uuid(void*, org_kde_plasma_window_management*, const char*) {}
void window_uuid(void* data, org_kde_plasma_window_management* m, uint32_t, const char* uuid) {
    auto* desk = static_cast<Desk*>(data);
    auto w = std::make_unique<Window>();
    w->uuid = uuid;
    w->object = org_kde_plasma_window_management_get_window_by_uuid(m, uuid);
    org_kde_plasma_window_add_listener(w->object, &kWindow, w.get());
    desk->list[desk->next++] = std::move(w);
}
const org_kde_plasma_window_management_listener kManagement = {show_desktop, window, stacking,
                                                               stacking_uuid, window_uuid};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* desk = static_cast<Desk*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        desk->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0 &&
             version >= 13) {
        desk->windows = static_cast<org_kde_plasma_window_management*>(
            wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface, 13));
        org_kde_plasma_window_management_add_listener(desk->windows, &kManagement, desk);
    }
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

bool button_code(const std::string& name, uint32_t& code) {
    const std::pair<const char*, uint32_t> buttons[] = {
        {"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};
    for (auto [n, c] : buttons)
        if (name == n) {
            code = c;
            return true;
        }
    return false;
}

// The evdev code of the key giving `keysym` on its first or second level;
// -1 for none. kwin's keymap is the default US one, as this one.
int key_code(xkb_keymap* keymap, const std::string& name) {
    xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol)
        return -1;
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k)
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            int n = xkb_keymap_key_get_syms_by_level(keymap, k, 0, level, &syms);
            for (int i = 0; i < n; ++i)
                if (syms[i] == sym)
                    return static_cast<int>(k) - 8; // xkb's codes are evdev's plus 8
        }
    return -1;
}

wl_fixed_t fixed(const std::string& v) {
    return wl_fixed_from_double(std::stod(v));
}

// One command; false with *why on a bad one.
bool run(Desk& desk, wl_display* display, const std::string& line, std::string* why) {
    std::istringstream in(line);
    std::string verb, a, b, c;
    in >> verb >> a >> b >> c;
    uint32_t code = 0;
    if (verb == "move" && !b.empty()) {
        org_kde_kwin_fake_input_pointer_motion_absolute(desk.input, fixed(a), fixed(b));
    } else if ((verb == "press" || verb == "release") && button_code(a, code)) {
        org_kde_kwin_fake_input_button(desk.input, code,
                                       verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                       : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (verb == "key" && (b == "press" || b == "release")) {
        int key = key_code(desk.keymap, a);
        if (key < 0) {
            *why = "no key gives " + a;
            return false;
        }
        org_kde_kwin_fake_input_keyboard_key(desk.input, static_cast<uint32_t>(key),
                                             b == "press" ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                          : WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (verb == "touch" && a == "down" && !c.empty()) {
        org_kde_kwin_fake_input_touch_down(desk.input, static_cast<uint32_t>(std::stoul(b)),
                                           fixed(c), fixed(line.substr(line.rfind(' ') + 1)));
    } else if (verb == "touch" && a == "move" && !c.empty()) {
        org_kde_kwin_fake_input_touch_motion(desk.input, static_cast<uint32_t>(std::stoul(b)),
                                             fixed(c), fixed(line.substr(line.rfind(' ') + 1)));
    } else if (verb == "touch" && a == "up" && !b.empty()) {
        org_kde_kwin_fake_input_touch_up(desk.input, static_cast<uint32_t>(std::stoul(b)));
    } else if (verb == "touch" && a == "cancel") {
        org_kde_kwin_fake_input_touch_cancel(desk.input);
    } else if (verb == "touch" && a == "frame") {
        org_kde_kwin_fake_input_touch_frame(desk.input);
    } else if (verb == "windows") {
        wl_display_roundtrip(display); // new windows' objects
        wl_display_roundtrip(display); // and their state
        for (auto& [n, w] : desk.list)
            if (w->mapped)
                std::printf("window %u %s %u %d %d %u %u %s\t%s\n", n, w->uuid.c_str(), w->pid,
                            w->x, w->y, w->width, w->height, w->appId.c_str(), w->title.c_str());
    } else if (verb == "close" && !a.empty()) {
        auto it = desk.list.find(static_cast<unsigned>(std::stoul(a)));
        if (it == desk.list.end() || !it->second->mapped) {
            *why = "no window " + a;
            return false;
        }
        org_kde_plasma_window_close(it->second->object);
    } else {
        *why = "unknown command: " + line;
        return false;
    }
    // Done once kwin has answered: it has handled every request.
    wl_display_roundtrip(display);
    return true;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin-desk: cannot connect to the Wayland compositor\n");
        return 1;
    }
    Desk desk;
    xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names us = {"evdev", "pc105", "us", "", ""};
    desk.keymap = xkb ? xkb_keymap_new_from_names(xkb, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &desk);
    wl_display_roundtrip(display);
    if (!desk.input || !desk.windows || !desk.keymap) {
        std::fprintf(stderr, "kwin-desk: kwin offers no %s\n",
                     !desk.input    ? "fake input (version 4)"
                     : desk.windows ? "US keymap here"
                                    : "window management (version 13)");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(desk.input, "kwin-desk", "test input");
    wl_display_roundtrip(display);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ok\n"); // ready: the device is on the seat
    std::string line, why;
    while (std::getline(std::cin, line)) {
        if (run(desk, display, line, &why))
            std::printf("ok\n");
        else
            std::printf("error %s\n", why.c_str());
        if (wl_display_get_error(display)) {
            std::fprintf(stderr, "kwin-desk: lost the compositor\n");
            return 1;
        }
    }
    return 0;
}
