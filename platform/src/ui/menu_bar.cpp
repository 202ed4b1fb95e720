// SPDX-License-Identifier: MIT
// The menu bar's geometry and look. Titles stand left to right, each as wide
// as its text plus padding; hit testing is arithmetic on these rectangles.
#include "session.h"
#include "ui/ui.h"

namespace plat::ui {

namespace {
constexpr int kTitlePadding = 8; // pixels left and right of a title's text
constexpr int kBarPadding = 3;   // pixels above and below the text
} // namespace

const Font& menu_font() {
    return default_dialog_font();
}

int bar_height() {
    return default_font_height() + 2 * kBarPadding + 2; // + the two-pixel edge under it
}

std::vector<BarTitle> bar_titles(HWND frame) {
    std::vector<BarTitle> titles;
    const res::Menu* menu = menu_data(menu_of(frame));
    if (!menu)
        return titles;
    const Font& f = menu_font();
    int x = 0, height = bar_height() - 2;
    for (const res::MenuItem& item : menu->items) {
        Label l = parse_label(item.text);
        int width = text_width(f, l.text) + 2 * kTitlePadding;
        titles.push_back({{x, 0, x + width, height}, std::move(l), &item});
        x += width;
    }
    return titles;
}

void paint_bar(HWND frame, int openTitle) {
    auto painter = session().backend->painter(frame);
    RECT client{};
    if (!painter || !GetClientRect(frame, &client))
        return;
    Painter& p = *painter;
    int height = menu_bar_height(frame);
    RECT bar{0, 0, client.right, height};
    p.fill(bar, GetSysColor(COLOR_MENU));
    // The edge between the bar and the client area.
    if (look_3d()) {
        p.fill({0, height - 2, bar.right, height - 1}, GetSysColor(COLOR_BTNSHADOW));
        p.fill({0, height - 1, bar.right, height}, GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        p.fill({0, height - 1, bar.right, height}, RGB(0, 0, 0));
    }
    if (!fonts_open())
        return; // the titles follow once the first frame is out (menu_painted)
    const Font& f = menu_font();
    auto titles = bar_titles(frame);
    for (size_t i = 0; i < titles.size(); ++i) {
        const BarTitle& t = titles[i];
        bool open = static_cast<int>(i) == openTitle;
        if (open)
            p.fill(t.rect, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF color = open                    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : item_enabled(*t.item) ? GetSysColor(COLOR_MENUTEXT)
                                                 : GetSysColor(COLOR_GRAYTEXT);
        p.label(f, t.rect.left + kTitlePadding, (t.rect.bottom - f.height()) / 2, t.label, color);
    }
}

} // namespace plat::ui
