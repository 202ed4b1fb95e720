// SPDX-License-Identifier: MIT
// Working the menu bar with the mouse and the keyboard. While a menu is open
// the ui part holds a pointer grab on the frame (owner events on, so our own
// windows still report where the pointer is) and takes every pointer event
// and every key but the modifiers through the core's X event hook: nothing
// used by the menu reaches the view. A chosen item is posted to the frame as
// WM_COMMAND (id, 0).
//
// Mouse (button 1 opens; any button works once open):
//   press    on a title, closed       open its popup (ReleaseCapture first, then grab)
//   press    on the open title        close
//   press    on another title         switch to its popup
//   press    on a popup item          highlight it
//   press    anywhere else            close; the press goes nowhere
//   motion   onto another title       switch to its popup
//   motion   over the popup           highlight the item under the pointer
//   release  on an enabled item       close and send the command (press-drag-release chooses)
//   release  on a title or the popup  nothing: a click leaves the popup open
//   release  anywhere else            close
// Keys:
//   closed:  F10 opens the first title; Alt+mnemonic opens that title (first item lit)
//   open:    Left/Right switch titles, Up/Down move the light, Enter chooses the lit
//            item, a mnemonic chooses its item, Alt+mnemonic switches titles,
//            Escape and F10 close
// The frame losing the focus closes the menu too. A key whose press the menu
// took has its release taken as well.
#include "ui/state.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace plat::ui {

namespace {

MenuTrack& track() {
    return state().track;
}

bool active() {
    return track().frame != nullptr;
}

bool takes_menu_input(HWND frame) {
    return frame && menu_of(frame) && IsWindowEnabled(frame) && IsWindowVisible(frame);
}

void close_menu() {
    if (!active())
        return;
    HWND frame = track().frame;
    close_popup(track().popup);
    if (track().grabbed)
        XUngrabPointer(display(), CurrentTime);
    track() = MenuTrack{};
    if (IsWindow(frame) && menu_of(frame))
        paint_bar(frame, -1);
    XFlush(display());
}

int step_item(const res::MenuItem& menu, int from, int direction) {
    int n = static_cast<int>(menu.children.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + direction * k) % n + n) % n;
        if (popup_item_height(menu.children[static_cast<size_t>(i)]) > 0 &&
            item_enabled(menu.children[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

void open_title(HWND frame, int title, bool byKeyboard) {
    auto titles = bar_titles(frame);
    if (title < 0 || title >= static_cast<int>(titles.size()))
        return;
    Display* d = display();
    if (!active()) {
        ReleaseCapture(); // the holder hears WM_CAPTURECHANGED before our grab
        ::Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(d, xwindow(frame), RootWindow(d, screen()), 0, 0, &x, &y, &child);
        track().barOrigin = {x, y};
        track().grabbed =
            XGrabPointer(d, xwindow(frame), True,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    close_popup(track().popup);
    track().frame = frame;
    track().title = title;
    const res::MenuItem& item = *titles[static_cast<size_t>(title)].item;
    track().item = byKeyboard && !item.children.empty() ? step_item(item, -1, 1) : -1;
    if (!item.children.empty())
        open_popup(track().popup, item,
                   track().barOrigin.x + titles[static_cast<size_t>(title)].rect.left,
                   track().barOrigin.y + menu_bar_height(frame));
    paint_bar(frame, title);
    XFlush(d);
}

void choose(int index) {
    if (!track().popup.menu || index < 0 ||
        index >= static_cast<int>(track().popup.menu->children.size()))
        return;
    const res::MenuItem& item = track().popup.menu->children[static_cast<size_t>(index)];
    if (!item_enabled(item) || (item.flags & MF_POPUP))
        return; // nested popups are not offered
    HWND frame = track().frame;
    close_menu();
    PostMessage(frame, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}

void light(int item) {
    if (item == track().item)
        return;
    track().item = item;
    paint_popup(track().popup, item);
}

int title_at(int rootX, int rootY) {
    int x = rootX - track().barOrigin.x, y = rootY - track().barOrigin.y;
    auto titles = bar_titles(track().frame);
    for (size_t i = 0; i < titles.size(); ++i) {
        const RECT& r = titles[i].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

bool in_popup(int rootX, int rootY) {
    const RECT& r = track().popup.rect;
    return track().popup.win && rootX >= r.left && rootX < r.right && rootY >= r.top &&
           rootY < r.bottom;
}

int title_for_key(HWND frame, char32_t key) {
    auto titles = bar_titles(frame);
    for (size_t i = 0; i < titles.size(); ++i)
        if (key && titles[i].label.key == key)
            return static_cast<int>(i);
    return -1;
}

char32_t key_char(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<char32_t>(sym >= 'A' && sym <= 'Z' ? sym + 0x20 : sym);
    if ((sym & 0xFF000000) == 0x01000000)
        return static_cast<char32_t>(sym & 0x00FFFFFF);
    return 0;
}

bool on_button(const XButtonEvent& e) {
    if (!active()) {
        HWND frame = hwnd_from_xwindow(e.window);
        if (e.type != ButtonPress || e.button != Button1 || !takes_menu_input(frame) ||
            GetCapture() || e.y < 0 || e.y >= menu_bar_height(frame))
            return false;
        auto titles = bar_titles(frame);
        for (size_t i = 0; i < titles.size(); ++i)
            if (e.x >= titles[i].rect.left && e.x < titles[i].rect.right) {
                open_title(frame, static_cast<int>(i), false);
                return true;
            }
        return false; // the bar's empty end: the core's non-client press
    }
    int title = title_at(e.x_root, e.y_root);
    int item = popup_item_at(track().popup, e.x_root, e.y_root);
    if (e.type == ButtonPress) {
        if (title >= 0 && title == track().title)
            close_menu();
        else if (title >= 0)
            open_title(track().frame, title, false);
        else if (item >= 0)
            light(item);
        else if (!in_popup(e.x_root, e.y_root))
            close_menu();
    } else if (item >= 0) {
        choose(item);
    } else if (title < 0 && !in_popup(e.x_root, e.y_root)) {
        close_menu();
    }
    return true;
}

bool on_motion(const XMotionEvent& e) {
    if (!active())
        return false;
    int title = title_at(e.x_root, e.y_root);
    if (title >= 0 && title != track().title)
        open_title(track().frame, title, false);
    else if (in_popup(e.x_root, e.y_root))
        light(popup_item_at(track().popup, e.x_root, e.y_root));
    return true;
}

bool on_key_press_closed(XKeyEvent& e, KeySym sym) {
    HWND frame = top_level_of(hwnd_from_xwindow(e.window));
    if (!takes_menu_input(frame))
        return false;
    bool alt = e.state & Mod1Mask, ctrl = e.state & ControlMask;
    int title = -1;
    if (sym == XK_F10 && !(e.state & (ShiftMask | ControlMask | Mod1Mask)))
        title = 0;
    else if (alt && !ctrl)
        title = title_for_key(frame, key_char(sym));
    if (title < 0)
        return false;
    open_title(frame, title, true);
    return true;
}

void on_key_press_open(XKeyEvent& e, KeySym sym) {
    int n = static_cast<int>(bar_titles(track().frame).size());
    const res::MenuItem* menu = track().popup.menu;
    switch (sym) {
    case XK_Escape:
    case XK_F10:
        close_menu();
        return;
    case XK_Left:
    case XK_Right:
        open_title(track().frame, (track().title + (sym == XK_Left ? n - 1 : 1)) % n, true);
        return;
    case XK_Up:
    case XK_Down:
        if (menu && !menu->children.empty())
            light(step_item(*menu, track().item < 0 && sym == XK_Up ? 0 : track().item,
                            sym == XK_Up ? -1 : 1));
        return;
    case XK_Return:
    case XK_KP_Enter:
        choose(track().item);
        return;
    default:
        break;
    }
    char32_t key = key_char(sym);
    if (!key)
        return;
    if (e.state & Mod1Mask) {
        int title = title_for_key(track().frame, key);
        if (title >= 0)
            open_title(track().frame, title, true);
        return;
    }
    for (size_t i = 0; menu && i < menu->children.size(); ++i)
        if (parse_label(menu->children[i].text).key == key) {
            choose(static_cast<int>(i));
            return;
        }
}

bool on_key(XKeyEvent& e) {
    KeySym sym = x11::key_symbol(e);
    if (IsModifierKey(sym))
        return false; // Shift, Ctrl, Alt: the core keeps track of them
    if (e.type == KeyRelease)
        return state().eatenReleases.erase(e.keycode) > 0 || active();
    if (!active()) {
        if (!on_key_press_closed(e, sym))
            return false;
    } else {
        on_key_press_open(e, sym);
    }
    state().eatenReleases.insert(e.keycode);
    return true;
}

bool on_focus_out(const XFocusChangeEvent& e) {
    if (active() && e.window == xwindow(track().frame) &&
        (e.mode == NotifyNormal || e.mode == NotifyWhileGrabbed) && e.detail != NotifyInferior &&
        e.detail != NotifyPointer)
        close_menu();
    return false; // the core follows the focus too
}

} // namespace

int open_title_of(HWND frame) {
    return active() && track().frame == frame ? track().title : -1;
}

void menu_going(HMENU menu) {
    if (active() && menu_of(track().frame) == menu)
        close_menu();
}

bool menu_xevent(XEvent& e) {
    if (track().popup.win && e.xany.window == track().popup.win && e.type == Expose) {
        if (e.xexpose.count == 0)
            paint_popup(track().popup, track().item);
        return true;
    }
    switch (e.type) {
    case ButtonPress:
    case ButtonRelease:
        return on_button(e.xbutton);
    case MotionNotify:
        return on_motion(e.xmotion);
    case KeyPress:
    case KeyRelease:
        return on_key(e.xkey);
    case FocusOut:
        return on_focus_out(e.xfocus);
    default:
        return false;
    }
}

} // namespace plat::ui
