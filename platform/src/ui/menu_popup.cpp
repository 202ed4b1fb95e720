// SPDX-License-Identifier: MIT
// A menu's popup: a backend surface opened when the popup opens and closed
// when it closes; it is not an HWND, so its input comes to the ui part
// through the core's input hook, as records that name the popup.
#include "ui/state.h"

namespace plat::ui {

namespace {
constexpr int kItemPadding = 3;     // pixels above and below an item's text
constexpr int kSeparatorHeight = 8; // pixels
constexpr int kTextLeft = 18;       // room for a check mark
constexpr int kTextRight = 18;

} // namespace

// The result is in the popup's own surface, inside its border. The heights above are summed, so
// with a 13-pixel font an item after one text item and one separator starts 19 + 8 = 27 below the
// border. The index must be a valid child of p.menu.
RECT popup_item_rect(const Popup& p, int index) {
    int y = kPopupBorder;
    for (int i = 0; i < index; ++i)
        y += popup_item_height(p.menu->children[static_cast<size_t>(i)]);
    int width = p.rect.right - p.rect.left;
    return {kPopupBorder, y, width - kPopupBorder,
            y + popup_item_height(p.menu->children[static_cast<size_t>(index)])};
}

// An unflagged item with id 0 and no text counts too, unless it is a popup entry.
bool is_separator(const res::MenuItem& item) {
    return (item.flags & MF_SEPARATOR) ||
           (item.id == 0 && item.text.empty() && !(item.flags & MF_POPUP));
}

// Separators count as disabled, so step_item skips them and choose refuses them.
bool item_enabled(const res::MenuItem& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED)) && !is_separator(item);
}

int popup_item_height(const res::MenuItem& item) {
    return is_separator(item) ? kSeparatorHeight : menu_font().height() + 2 * kItemPadding;
}

// The popup keeps a pointer to the menu, not a copy, so the menu must outlive it; menu_going
// closes the popup before the menu is removed.
bool open_popup(Popup& p, HWND frame, const res::MenuItem& menu, POINT at) {
    const Font& f = menu_font();
    int width = 0, height = 2 * kPopupBorder;
    for (const res::MenuItem& item : menu.children) {
        width = std::max(width, text_width(f, parse_label(item.text).text));
        height += popup_item_height(item);
    }
    width += kTextLeft + kTextRight + 2 * kPopupBorder;
    RECT placed{};
    PopupId id =
        session().backend->open_popup(frame, at, {width, height}, GetSysColor(COLOR_MENU), &placed);
    if (!id)
        return false;
    // The rectangle the backend reports is kept, since hit tests and painting work from it. On
    // failure p stays as it was.
    p = {id, placed, &menu};
    return true;
}

void close_popup(Popup& p) {
    if (p.id && open_session())
        session().backend->close_popup(p.id);
    // Reset even when the display is gone, so no stale id or menu pointer remains.
    p = Popup{};
}

void paint_popup(const Popup& p, int highlighted) {
    if (!p.id)
        return;
    auto drawn = session().backend->popup_painter(p.id);
    if (!drawn)
        return;
    Painter& painter = *drawn;
    RECT all{0, 0, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top};
    painter.fill(all, GetSysColor(COLOR_MENU));
    if (look_3d())
        painter.bevel(all, true);
    else
        painter.frame(all, RGB(0, 0, 0));
    const Font& f = menu_font();
    for (size_t i = 0; i < p.menu->children.size(); ++i) {
        const res::MenuItem& item = p.menu->children[i];
        RECT r = popup_item_rect(p, static_cast<int>(i));
        if (is_separator(item)) {
            // Two rows in the middle: for r from 2 to 10, y is 5, with the shadow on row 5 and the
            // highlight on row 6.
            int y = (r.top + r.bottom) / 2 - 1;
            painter.fill({r.left + 1, y, r.right - 1, y + 1}, GetSysColor(COLOR_BTNSHADOW));
            painter.fill({r.left + 1, y + 1, r.right - 1, y + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted;
        if (lit)
            painter.fill(r, GetSysColor(COLOR_HIGHLIGHT));
        // Disabled is tested first: the mouse can light such an item, and its text stays grey.
        COLORREF color = !item_enabled(item) ? GetSysColor(COLOR_GRAYTEXT)
                         : lit               ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetSysColor(COLOR_MENUTEXT);
        painter.label(f, r.left + kTextLeft, r.top + kItemPadding, parse_label(item.text), color);
    }
}

// Takes a point in the frame's surface, hence the p.rect.top offset. The side borders count as
// part of an item, the top and bottom ones give -1. Separators and disabled items are returned
// too; choose filters them.
int popup_item_at(const Popup& p, POINT inFrame) {
    if (!p.id || inFrame.x < p.rect.left || inFrame.x >= p.rect.right)
        return -1;
    for (size_t i = 0; i < p.menu->children.size(); ++i) {
        RECT r = popup_item_rect(p, static_cast<int>(i));
        if (inFrame.y >= p.rect.top + r.top && inFrame.y < p.rect.top + r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace plat::ui
