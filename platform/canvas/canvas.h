// SPDX-License-Identifier: MIT
// The layer's 2D drawing into client-side pixels: the operations of the
// X11 painter (x11/painter.cpp) with the same arguments, on a pixman image of
// device pixels (x8r8g8b8). Text through Fonts (canvas_fonts.h). Drawing
// goes into the current window: a rectangle of the image whose top-left is
// the origin of the coordinates and outside which nothing is drawn, as an X
// window clips what is drawn in it.
#pragma once

#include "canvas_fonts.h"
#include "platform/types.h"

#include <pixman.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace res {
struct IconImage;
}

namespace plat::canvas {

// The character of a label that its mnemonic underlines (byte offsets in
// the label's text); at = npos: none.
struct Mnemonic {
    size_t at = std::string::npos;
    size_t length = 0;
};

class Canvas {
public:
    Canvas(int width, int height); // black
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return image_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    pixman_image_t* image() const { return image_; }
    std::uint32_t pixel(int x, int y) const; // 0xRRGGBB; 0 outside
    // The window drawn into next, in image coordinates (clipped to the image).
    void set_window(const RECT& r);

    void fill(const RECT& r, COLORREF color);
    void frame(const RECT& r, COLORREF color); // one pixel inside r
    // Two-pixel bevel inside r: raised (light top-left) or sunken.
    void bevel(const RECT& r, bool raised);
    void dotted_frame(const RECT& r, COLORREF color);
    // top = the top of the text's line box.
    void text(const Font& f, int x, int top, std::string_view utf8, COLORREF color);
    void label(const Font& f, int x, int top, std::string_view text, Mnemonic m, COLORREF color);
    // ARGB pixels, blended over `background` by their alpha.
    void image(int x, int y, const res::IconImage& image, COLORREF background);

private:
    // r moved to the window's origin and cut to the window.
    RECT placed(const RECT& r) const;
    void put(int x, int y, std::uint32_t rgb); // image coordinates, inside the window

    int width_ = 0, height_ = 0;
    pixman_image_t* image_ = nullptr;
    RECT window_{};
};

} // namespace plat::canvas
