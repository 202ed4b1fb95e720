// SPDX-License-Identifier: MIT
// Working the menu bar with the mouse and the keyboard. While a menu is open
// the backend holds the pointer for it (records still come from the surface
// the pointer is over, ours or the popup's), and the ui part takes every
// pointer record and every key but the modifiers through the core's input
// hook: nothing used by the menu reaches the view. Positions are compared
// in the frame's surface. A chosen item is posted to the frame as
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
#include "keysyms.h"
#include "modifier_keysym.h"
#include "ui/state.h"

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
    session().backend->release_menu_grab();
    track() = MenuTrack{};
    if (IsWindow(frame) && menu_of(frame))
        paint_bar(frame, -1);
    session().backend->flush();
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
    if (!active()) {
        ReleaseCapture(); // the holder hears WM_CAPTURECHANGED before our grab
        session().backend->grab_pointer_for_menu(frame);
    }
    close_popup(track().popup);
    track().frame = frame;
    track().title = title;
    const res::MenuItem& item = *titles[static_cast<size_t>(title)].item;
    track().item = byKeyboard && !item.children.empty() ? step_item(item, -1, 1) : -1;
    if (!item.children.empty())
        open_popup(track().popup, frame, item,
                   {titles[static_cast<size_t>(title)].rect.left, menu_bar_height(frame)});
    paint_bar(frame, title);
    session().backend->flush();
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

// Where a pointer record is in the frame's surface: the popup's records are
// in the popup's surface, a child window's (the view) in its own. False for
// a surface that is gone.
bool frame_point(const InputEvent& e, POINT* pt) {
    HWND frame = track().frame;
    POINT at{e.pointer.x, e.pointer.y};
    if (e.popup) {
        if (e.popup != track().popup.id)
            return false;
        *pt = {track().popup.rect.left + at.x, track().popup.rect.top + at.y};
        return true;
    }
    if (e.window == frame) {
        *pt = at;
        return true;
    }
    // Screen positions agree within one window tree, which is all this compares.
    POINT origin{0, -menu_bar_height(frame)};
    at.y -= menu_bar_height(e.window);
    if (!e.window || !ClientToScreen(e.window, &at) || !ClientToScreen(frame, &origin))
        return false;
    *pt = {at.x - origin.x, at.y - origin.y};
    return true;
}

int title_at(POINT pt) {
    auto titles = bar_titles(track().frame);
    for (size_t i = 0; i < titles.size(); ++i) {
        const RECT& r = titles[i].rect;
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

bool in_popup(POINT pt) {
    const RECT& r = track().popup.rect;
    return track().popup.id && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

int title_for_key(HWND frame, char32_t key) {
    auto titles = bar_titles(frame);
    for (size_t i = 0; i < titles.size(); ++i)
        if (key && titles[i].label.key == key)
            return static_cast<int>(i);
    return -1;
}

char32_t key_char(std::uint32_t sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<char32_t>(sym >= 'A' && sym <= 'Z' ? sym + 0x20 : sym);
    if ((sym & 0xFF000000) == 0x01000000)
        return static_cast<char32_t>(sym & 0x00FFFFFF);
    return 0;
}

bool open_by_press(const InputEvent& e) {
    HWND frame = e.window;
    const PointerInput& p = e.pointer;
    if (!p.press || p.button != kLeftButton || !takes_menu_input(frame) || GetCapture() ||
        p.y < 0 || p.y >= menu_bar_height(frame))
        return false;
    auto titles = bar_titles(frame);
    for (size_t i = 0; i < titles.size(); ++i)
        if (p.x >= titles[i].rect.left && p.x < titles[i].rect.right) {
            open_title(frame, static_cast<int>(i), false);
            return true;
        }
    return false; // the bar's empty end: the core's non-client press
}

bool on_button(const InputEvent& e) {
    if (!active())
        return open_by_press(e);
    POINT pt;
    if (!frame_point(e, &pt))
        return true;
    int title = title_at(pt);
    int item = popup_item_at(track().popup, pt);
    if (e.pointer.press) {
        if (title >= 0 && title == track().title)
            close_menu();
        else if (title >= 0)
            open_title(track().frame, title, false);
        else if (item >= 0)
            light(item);
        else if (!in_popup(pt))
            close_menu();
    } else if (item >= 0) {
        choose(item);
    } else if (title < 0 && !in_popup(pt)) {
        close_menu();
    }
    return true;
}

bool on_motion(const InputEvent& e) {
    if (!active())
        return false;
    POINT pt;
    if (!frame_point(e, &pt))
        return true;
    int title = title_at(pt);
    if (title >= 0 && title != track().title)
        open_title(track().frame, title, false);
    else if (in_popup(pt))
        light(popup_item_at(track().popup, pt));
    return true;
}

bool on_key_press_closed(HWND hit, const keys::KeyRecord& key) {
    HWND frame = top_level_of(hit);
    if (!takes_menu_input(frame))
        return false;
    int title = -1;
    if (key.plain == keys::kF10 && !key.shift && !key.ctrl && !key.alt)
        title = 0;
    else if (key.alt && !key.ctrl)
        title = title_for_key(frame, key_char(key.plain));
    if (title < 0)
        return false;
    open_title(frame, title, true);
    return true;
}

void on_key_press_open(const keys::KeyRecord& key) {
    int n = static_cast<int>(bar_titles(track().frame).size());
    const res::MenuItem* menu = track().popup.menu;
    std::uint32_t sym = key.plain;
    switch (sym) {
    case keys::kEscape:
    case keys::kF10:
        close_menu();
        return;
    case keys::kLeft:
    case keys::kRight:
        open_title(track().frame, (track().title + (sym == keys::kLeft ? n - 1 : 1)) % n, true);
        return;
    case keys::kUp:
    case keys::kDown:
        if (menu && !menu->children.empty())
            light(step_item(*menu, track().item < 0 && sym == keys::kUp ? 0 : track().item,
                            sym == keys::kUp ? -1 : 1));
        return;
    case keys::kReturn:
    case keys::kKpEnter:
        choose(track().item);
        return;
    default:
        break;
    }
    char32_t c = key_char(sym);
    if (!c)
        return;
    if (key.alt) {
        int title = title_for_key(track().frame, c);
        if (title >= 0)
            open_title(track().frame, title, true);
        return;
    }
    for (size_t i = 0; menu && i < menu->children.size(); ++i)
        if (parse_label(menu->children[i].text).key == c) {
            choose(static_cast<int>(i));
            return;
        }
}

bool on_key(const InputEvent& e) {
    const keys::KeyRecord& key = e.key;
    if (keys::is_modifier_keysym(key.plain))
        return false; // Shift, Ctrl, Alt: the core keeps track of them
    if (!key.press)
        return state().eatenReleases.erase(key.scanCode) > 0 || active();
    if (!active()) {
        if (!on_key_press_closed(e.window, key))
            return false;
    } else {
        on_key_press_open(key);
    }
    state().eatenReleases.insert(key.scanCode);
    return true;
}

bool on_focus_out(const InputEvent& e) {
    if (active() && e.window == track().frame)
        close_menu();
    return false; // the core follows the focus too
}

} // namespace

bool open_menu_title(HWND frame, int title) {
    if (!takes_menu_input(frame) || title < 0 ||
        title >= static_cast<int>(bar_titles(frame).size()))
        return false;
    open_title(frame, title, true);
    return true;
}

bool choose_menu_item(HWND frame, int title, int item) {
    auto titles = bar_titles(frame);
    if (!takes_menu_input(frame) || title < 0 || title >= static_cast<int>(titles.size()))
        return false;
    const res::MenuItem& menu = *titles[static_cast<size_t>(title)].item;
    if (item < 0 || item >= static_cast<int>(menu.children.size()))
        return false;
    const res::MenuItem& chosen = menu.children[static_cast<size_t>(item)];
    if (!item_enabled(chosen) || (chosen.flags & MF_POPUP))
        return false;
    close_menu();
    PostMessage(frame, WM_COMMAND, MAKEWPARAM(chosen.id, 0), 0);
    return true;
}

int open_title_of(HWND frame) {
    return active() && track().frame == frame ? track().title : -1;
}

void menu_going(HMENU menu) {
    if (active() && menu_of(track().frame) == menu)
        close_menu();
}

bool menu_input(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::kExpose:
        if (!e.popup || e.popup != track().popup.id)
            return false;
        paint_popup(track().popup, track().item);
        return true;
    case InputEvent::kButton:
        return on_button(e);
    case InputEvent::kMotion:
        return on_motion(e);
    case InputEvent::kKey:
        return on_key(e);
    case InputEvent::kFocusOut:
        return on_focus_out(e);
    default:
        return false;
    }
}

} // namespace plat::ui
