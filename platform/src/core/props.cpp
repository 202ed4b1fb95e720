// SPDX-License-Identifier: MIT
// What a top-level X window tells the window manager: its names (UTF-8),
// class, process, protocols, size hints and owner.
#include "core.h"
#include "utf8.h"
#include "x11/x11.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <unistd.h>

namespace plat::core {

namespace {

std::string executable_name() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "program";
    path[n] = '\0';
    std::string full(path);
    return full.substr(full.rfind('/') + 1);
}

void set_utf8_property(::Window win, Atom property, const std::string& value) {
    XChangeProperty(display(), win, property, x11::atoms().UTF8_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

// The legacy name properties take Latin-1 (STRING) or compound text; let
// Xlib choose, and fall back to plain ASCII if it cannot convert. ASCII is
// STRING as it stands: Xlib's conversion would first load the locale tables.
void set_legacy_name(::Window win, const std::string& utf8, bool icon) {
    Display* d = display();
    XTextProperty prop{};
    char* list[] = {const_cast<char*>(utf8.c_str())};
    const bool isAscii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    if (!isAscii && Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &prop) >= Success) {
        icon ? XSetWMIconName(d, win, &prop) : XSetWMName(d, win, &prop);
        XFree(prop.value);
        return;
    }
    std::string ascii;
    for (char c : utf8)
        ascii += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    XChangeProperty(d, win, icon ? XA_WM_ICON_NAME : XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ascii.data()),
                    static_cast<int>(ascii.size()));
}

} // namespace

void set_name_properties(const Wnd& w) {
    // The window manager is never handed broken text.
    std::string name = utf8::make_valid(w.text);
    const x11::Atoms& atoms = x11::atoms();
    set_utf8_property(w.xwin, atoms._NET_WM_NAME, name);
    set_utf8_property(w.xwin, atoms._NET_WM_ICON_NAME, name);
    set_legacy_name(w.xwin, name, false);
    set_legacy_name(w.xwin, name, true);
}

void set_top_level_properties(const Wnd& w) {
    Display* d = display();
    Atom protocols[] = {x11::atoms().WM_DELETE_WINDOW, x11::atoms()._NET_WM_PING};
    XSetWMProtocols(d, w.xwin, protocols, 2);

    // WM_CLASS: the instance is the executable's name, the class the
    // program's name as it gives it.
    std::string instance = executable_name();
    std::string cls = program_name();
    if (cls.empty()) {
        cls = instance;
        if (!cls.empty())
            cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
    }
    XClassHint classHint{instance.data(), cls.data()};
    XSetClassHint(d, w.xwin, &classHint);

    long pid = static_cast<long>(getpid());
    XChangeProperty(d, w.xwin, x11::atoms()._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{};
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(d, w.xwin, &machine);
            XFree(machine.value);
        }
    }

    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize;
        size->x = w.x;
        size->y = w.y;
        size->width = w.width;
        size->height = w.height;
        XSetWMNormalHints(d, w.xwin, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(d, w.xwin, hints);
        XFree(hints);
    }
    if (Wnd* owner = find(w.owner))
        XSetTransientForHint(d, w.xwin, owner->xwin);
    set_name_properties(w);
}

void set_show_state(const Wnd& w, int cmdShow) {
    Display* d = display();
    bool maximize = cmdShow == SW_SHOWMAXIMIZED;
    bool minimize = cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE;
    if (w.mapped) {
        if (minimize)
            XIconifyWindow(d, w.xwin, screen());
        return;
    }
    if (minimize) {
        if (XWMHints* hints = XAllocWMHints()) {
            hints->flags = InputHint | StateHint;
            hints->input = True;
            hints->initial_state = IconicState;
            XSetWMHints(d, w.xwin, hints);
            XFree(hints);
        }
    }
    if (maximize) {
        Atom states[] = {x11::atoms()._NET_WM_STATE_MAXIMIZED_VERT,
                         x11::atoms()._NET_WM_STATE_MAXIMIZED_HORZ};
        XChangeProperty(d, w.xwin, x11::atoms()._NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states), 2);
    }
}

} // namespace plat::core
