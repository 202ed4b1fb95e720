// SPDX-License-Identifier: MIT
// 2D on Wayland: fills and the painter draw into the top-level's canvas at
// the window's place (clipped to the window, as an X window clips), each
// operation's rectangle kept as damage for the next presentation. Text is
// the canvas's: fontconfig's rules at 96 dpi x the output scale, the
// canvas being in device pixels.
#include "wayland_backend.h"

#include "ui/ui.h"

#include <algorithm>

namespace plat::wl {

namespace {

const canvas::Font& canvas_font(const ui::Font& f) {
    return *static_cast<const canvas::Font*>(f.face);
}

} // namespace

// Draws one paint of one window into its top-level's canvas.
class CanvasPainter final : public ui::Painter {
public:
    CanvasPainter(canvas::Canvas& c, std::vector<RECT>& damage, POINT at, SIZE size)
        : c_(c), damage_(damage), window_{at.x, at.y, at.x + size.cx, at.y + size.cy} {
        c_.set_window(window_);
    }

    void fill(const RECT& r, COLORREF color) override {
        c_.fill(r, color);
        drawn(r);
    }
    void frame(const RECT& r, COLORREF color) override {
        c_.frame(r, color);
        drawn(r);
    }
    void bevel(const RECT& r, bool raised) override {
        c_.bevel(r, raised);
        drawn(r);
    }
    void dotted_frame(const RECT& r, COLORREF color) override {
        c_.dotted_frame(r, color);
        drawn(r);
    }
    void text(const ui::Font& f, int x, int top, std::string_view utf8, COLORREF color) override {
        if (!f.face)
            return;
        const canvas::Font& cf = canvas_font(f);
        c_.text(cf, x, top, utf8, color);
        drawn_text(cf, x, top, utf8);
    }
    void label(const ui::Font& f, int x, int top, const ui::Label& l, COLORREF color) override {
        if (!f.face)
            return;
        const canvas::Font& cf = canvas_font(f);
        c_.label(cf, x, top, l.text, {l.mnemonicAt, l.mnemonicLength}, color);
        drawn_text(cf, x, top, l.text);
    }
    void image(int x, int y, const res::IconImage& image, COLORREF background) override {
        c_.image(x, y, image, background);
        drawn({x, y, x + image.width, y + image.height});
    }

private:
    void drawn(const RECT& r) {
        RECT p = moved(r, {window_.left, window_.top});
        RECT cut{std::max(p.left, window_.left), std::max(p.top, window_.top),
                 std::min(p.right, window_.right), std::min(p.bottom, window_.bottom)};
        if (cut.left < cut.right && cut.top < cut.bottom)
            damage_.push_back(cut);
    }
    // Glyphs reach past their advances a little (italic overhang, the
    // underline): a pixel's margin either side.
    void drawn_text(const canvas::Font& f, int x, int top, std::string_view utf8) {
        int width = f.owner ? f.owner->text_width(f, utf8) : 0;
        drawn({x - f.height(), top - 1, x + width + f.height(), top + f.height() + 2});
    }

    canvas::Canvas& c_;
    std::vector<RECT>& damage_;
    RECT window_;
};

void WaylandBackend::damage(HWND window, const RECT& r) {
    POINT at{};
    if (Surface* top = top_of(window, &at)) {
        top->damage.push_back(moved(r, at));
    }
}

void WaylandBackend::fill(HWND window, const RECT& r, COLORREF color) {
    Surface* s = surface(window);
    POINT at{};
    Surface* top = top_of(window, &at);
    if (!s || !top || s->view || r.right <= r.left || r.bottom <= r.top)
        return;
    top->canvas->set_window({at.x, at.y, at.x + s->width, at.y + s->height});
    top->canvas->fill(r, color);
    damage(window, r);
}

void WaylandBackend::set_background(HWND window, COLORREF color) {
    if (Surface* s = surface(window))
        s->background = color;
}

void WaylandBackend::forget_drawing(HWND) {
    // The canvas belongs to the top-level's surface and goes with it.
}

std::unique_ptr<ui::Painter> WaylandBackend::painter(HWND window) {
    Surface* s = surface(window);
    POINT at{};
    Surface* top = top_of(window, &at);
    if (!s || !top || s->view)
        return nullptr;
    return std::make_unique<CanvasPainter>(*top->canvas, top->damage, at,
                                           SIZE{s->width, s->height});
}

std::unique_ptr<ui::Painter> WaylandBackend::popup_painter(PopupId popup) {
    MenuPopup* p = menu_popup(popup);
    if (!p || p->popup->dismissed())
        return nullptr;
    canvas::Canvas& c = p->popup->canvas();
    return std::make_unique<CanvasPainter>(c, p->damage, POINT{0, 0}, SIZE{c.width(), c.height()});
}

void WaylandBackend::open_fonts() {
    if (fonts_)
        return;
    fontScale_ = display_->scale();
    fonts_ = std::make_unique<canvas::Fonts>(canvas::FontSettings{font_dpi(), 0});
}

void WaylandBackend::open_font(const std::string& face, int pointSize, ui::Font& into) {
    open_fonts();
    const canvas::Font& f = fonts_->font(face, pointSize);
    if (!f.face)
        return; // no fonts at all: the typical metrics stay
    into.face = &f;
    into.ascent = f.ascent;
    into.descent = f.descent;
    into.aveCharWidth = f.aveCharWidth;
}

int WaylandBackend::text_width(const ui::Font& f, std::string_view utf8) {
    return fonts_ ? fonts_->text_width(canvas_font(f), utf8) : 0;
}

double WaylandBackend::font_dpi() {
    // As X11 at 96 dpi x the scale: the layer's layout follows its fonts.
    // The faces the layer opened stay at the scale of their opening (the
    // layer keeps their metrics in its layout), so a later change of the
    // outputs' scale changes the buffers' scale but not the text's size.
    return 96.0 * (fontScale_ ? fontScale_ : display_->scale());
}

} // namespace plat::wl
