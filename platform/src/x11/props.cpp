// SPDX-License-Identifier: MIT
// What a top-level X window tells the window manager: its names (UTF-8),
// class, process, protocols, size hints and owner.
#include "x11/connection.h"

#include "internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace plat::x11 {

namespace {

void set_utf8_property(::Window win, Atom property, const std::string& value) {
    XChangeProperty(display(), win, property, atoms().UTF8_STRING, 8, PropModeReplace,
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

void set_atom(::Window win, Atom property, Atom value) {
    XChangeProperty(display(), win, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

} // namespace

void Connection::set_title(HWND window, const std::string& name) {
    ::Window win = xwindow(window);
    set_utf8_property(win, atoms._NET_WM_NAME, name);
    set_utf8_property(win, atoms._NET_WM_ICON_NAME, name);
    set_legacy_name(win, name, false);
    set_legacy_name(win, name, true);
}

void Connection::describe_top_level(HWND window, const TopLevelDescription& top) {
    Display* d = display;
    ::Window win = xwindow(window);
    Atom protocols[] = {atoms.WM_DELETE_WINDOW, atoms._NET_WM_PING};
    XSetWMProtocols(d, win, protocols, 2);

    std::string instance = top.instance, cls = top.appClass;
    XClassHint classHint{instance.data(), cls.data()};
    XSetClassHint(d, win, &classHint);

    long pid = static_cast<long>(getpid());
    XChangeProperty(d, win, atoms._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{};
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(d, win, &machine);
            XFree(machine.value);
        }
    }

    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize;
        size->x = top.placed.left;
        size->y = top.placed.top;
        size->width = top.placed.right - top.placed.left;
        size->height = top.placed.bottom - top.placed.top;
        XSetWMNormalHints(d, win, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(d, win, hints);
        XFree(hints);
    }
    if (top.owner)
        XSetTransientForHint(d, win, xwindow(top.owner));
}

void Connection::set_show_state(HWND window, bool shown, int cmdShow) {
    Display* d = display;
    ::Window win = xwindow(window);
    bool maximize = cmdShow == SW_SHOWMAXIMIZED;
    bool minimize = cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE;
    if (shown) {
        if (minimize)
            XIconifyWindow(d, win, screen());
        return;
    }
    if (minimize) {
        if (XWMHints* hints = XAllocWMHints()) {
            hints->flags = InputHint | StateHint;
            hints->input = True;
            hints->initial_state = IconicState;
            XSetWMHints(d, win, hints);
            XFree(hints);
        }
    }
    if (maximize) {
        Atom states[] = {atoms._NET_WM_STATE_MAXIMIZED_VERT, atoms._NET_WM_STATE_MAXIMIZED_HORZ};
        XChangeProperty(d, win, atoms._NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states), 2);
    }
}

// Transient, modal and of a fixed size: no resize, minimize or maximize
// offered (_MOTIF_WM_HINTS; minimizing the dialog alone would leave a
// disabled main window). Its position is where its client area goes (static
// gravity), whatever frame the window manager adds.
void Connection::describe_dialog(HWND window, const RECT& placed) {
    Display* d = display;
    ::Window win = xwindow(window);
    set_atom(win, atoms._NET_WM_WINDOW_TYPE, atoms._NET_WM_WINDOW_TYPE_DIALOG);
    set_atom(win, atoms._NET_WM_STATE, atoms._NET_WM_STATE_MODAL);
    // flags: functions and decorations given; functions: move, close;
    // decorations: border, title, menu.
    constexpr long kFunctions = 1, kDecorations = 2, kMove = 4, kClose = 32;
    constexpr long kBorder = 2, kTitle = 8, kMenu = 16;
    long motif[5] = {kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    Atom motifHints = atoms._MOTIF_WM_HINTS;
    XChangeProperty(d, win, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    if (XSizeHints* hints = XAllocSizeHints()) {
        int width = placed.right - placed.left, height = placed.bottom - placed.top;
        hints->flags = PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
        hints->x = placed.left;
        hints->y = placed.top;
        hints->width = hints->min_width = hints->max_width = width;
        hints->height = hints->min_height = hints->max_height = height;
        hints->win_gravity = StaticGravity;
        XSetWMNormalHints(d, win, hints);
        XFree(hints);
    }
}

// _NET_WM_ICON: an array of C long (64 bits on amd64) holding width, height
// and then 32-bit ARGB pixels, for each image.
void Connection::set_icon(HWND window, const std::vector<IconPicture>& pictures) {
    std::vector<long> data;
    for (const IconPicture& picture : pictures) {
        data.push_back(picture.width);
        data.push_back(picture.height);
        for (std::uint32_t argb : picture.argb)
            data.push_back(static_cast<long>(argb));
    }
    Display* d = display;
    Atom property = atoms._NET_WM_ICON;
    if (data.empty())
        XDeleteProperty(d, xwindow(window), property);
    else
        XChangeProperty(d, xwindow(window), property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
    XFlush(d);
}

} // namespace plat::x11
