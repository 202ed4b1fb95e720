// SPDX-License-Identifier: MIT
// The X11 backend's painter: Xlib for rectangles and images, Xft for text,
// straight into an X window. Made for one paint and dropped after it; it
// draws with the window's own visual and colormap, so windows with another
// visual draw right too.
#pragma once

#include "ui/ui.h"

#include <X11/Xft/Xft.h>

namespace plat::x11 {

class XPainter final : public ui::Painter {
public:
    explicit XPainter(::Window win);
    ~XPainter() override;
    XPainter(const XPainter&) = delete;
    XPainter& operator=(const XPainter&) = delete;
    bool ok() const { return gc_ != nullptr; }

    void fill(const RECT& r, COLORREF color) override;
    void frame(const RECT& r, COLORREF color) override;
    void bevel(const RECT& r, bool raised) override;
    void dotted_frame(const RECT& r, COLORREF color) override;
    void text(const ui::Font& f, int x, int top, std::string_view utf8, COLORREF color) override;
    void label(const ui::Font& f, int x, int top, const ui::Label& l, COLORREF color) override;
    void image(int x, int y, const res::IconImage& image, COLORREF background) override;

private:
    ::Window win_;
    Visual* visual_ = nullptr;
    Colormap colormap_ = 0;
    int depth_ = 0;
    GC gc_ = nullptr;
    XftDraw* xft_ = nullptr;
    unsigned long pixel(COLORREF color) const;
};

} // namespace plat::x11
