// SPDX-License-Identifier: MIT
// The painter's operations on a pixman image. Rectangles are solid pixels;
// text is composited OVER from a solid source through a8 glyph masks.
#include "canvas.h"

#include "platform/platform.h"
#include "res/parsed.h"
#include "ui/shapes.h"

#include <algorithm>

namespace plat::canvas {

namespace {

// Draws rectangles, text and icons into a pixman image that the canvas owns. Callers give
// coordinates relative to the current window, and each operation adds the window's origin to reach
// image coordinates. fill() cuts its rectangle through placed(), because pixman_fill writes
// straight to memory and ignores any clip, while text depends on the clip region that set_window()
// puts on the image. A COLORREF holds red in its low byte and the image holds blue there, so
// colours are reordered on the way in: 0x0000FF becomes 0xFF0000.
std::uint32_t rgb_of(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace

// Negative sizes count as zero. image_ is built from width_ and height_, so those must stay
// declared before it. With null bits pixman allocates and clears the pixels itself.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      image_(pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, nullptr, 0)),
      window_{0, 0, width_, height_} {}

Canvas::~Canvas() {
    if (image_)
        pixman_image_unref(image_);
}

std::uint32_t Canvas::pixel(int x, int y) const {
    if (!image_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // The stride is in bytes, so the row is found through a byte pointer before it is read as
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint8_t*>(pixman_image_get_data(image_)) +
                      static_cast<std::ptrdiff_t>(y) * pixman_image_get_stride(image_);
    // The top byte of x8r8g8b8 has no meaning and is masked off, so results can be compared with
    // 0xRRGGBB.
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

void Canvas::set_window(const RECT& r) {
    window_ = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width_),
               std::min<LONG>(r.bottom, height_)};
    if (image_) {
        pixman_region32_t clip;
        // A window wholly off the image can end up with right below left. The size is held at
        // zero, since a negative one would turn into a huge unsigned width.
        pixman_region32_init_rect(
            &clip, static_cast<int>(window_.left), static_cast<int>(window_.top),
            static_cast<unsigned>(std::max<LONG>(0, window_.right - window_.left)),
            static_cast<unsigned>(std::max<LONG>(0, window_.bottom - window_.top)));
        pixman_image_set_clip_region32(image_, &clip);
        pixman_region32_fini(&clip);
    }
}

// Also cuts at the left and top, so a negative r.left cannot reach pixels before the window. The
// result may be empty or inverted; fill() tests for that.
RECT Canvas::placed(const RECT& r) const {
    return {std::max(r.left + window_.left, window_.left),
            std::max(r.top + window_.top, window_.top),
            std::min(r.right + window_.left, window_.right),
            std::min(r.bottom + window_.top, window_.bottom)};
}

// Checks nothing: the caller must have an image and a position inside it.
void Canvas::put(int x, int y, std::uint32_t rgb) {
    auto* row = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(image_)) +
                static_cast<std::ptrdiff_t>(y) * pixman_image_get_stride(image_);
    reinterpret_cast<std::uint32_t*>(row)[x] = rgb;
}

void Canvas::fill(const RECT& r, COLORREF color) {
    RECT p = placed(r);
    if (!image_ || p.right <= p.left || p.bottom <= p.top)
        return;
    // pixman_fill takes its stride in 32-bit words, not bytes.
    pixman_fill(pixman_image_get_data(image_),
                pixman_image_get_stride(image_) / static_cast<int>(sizeof(std::uint32_t)), 32,
                static_cast<int>(p.left), static_cast<int>(p.top),
                static_cast<int>(p.right - p.left), static_cast<int>(p.bottom - p.top),
                rgb_of(color));
}

void Canvas::frame(const RECT& r, COLORREF color) {
    ui::shapes::frame(*this, r, color);
}

void Canvas::bevel(const RECT& r, bool raised) {
    ui::shapes::bevel(*this, r, raised);
}

void Canvas::dotted_frame(const RECT& r, COLORREF color) {
    ui::shapes::dotted_frame(*this, r, color);
}

void Canvas::text(const Font& f, int x, int top, std::string_view utf8, COLORREF color) {
    if (!image_ || !f.face || !f.owner || utf8.empty())
        return;
    // pixman colours have 16 bits a channel; times 257 maps 0 to 0 and 255 to exactly 65535.
    pixman_color_t c{static_cast<std::uint16_t>(GetRValue(color) * 257),
                     static_cast<std::uint16_t>(GetGValue(color) * 257),
                     static_cast<std::uint16_t>(GetBValue(color) * 257), 0xFFFF};
    pixman_image_t* source = pixman_image_create_solid_fill(&c);
    if (!source)
        return;
    // draw() wants the baseline in image coordinates, so the ascent and the window's origin are
    // added to the top.
    f.owner->draw(image_, source, f, x + static_cast<int>(window_.left),
                  top + f.ascent + static_cast<int>(window_.top), utf8);
    pixman_image_unref(source);
}

void Canvas::label(const Font& f, int x, int top, std::string_view text, Mnemonic m,
                   COLORREF color) {
    this->text(f, x, top, text, color);
    if (m.at == std::string::npos || !f.face || !f.owner)
        return;
    // The underline is placed by measuring with the same font that drew the text, and goes through
    // fill() in window coordinates.
    fill(ui::shapes::underline(text, m.at, m.length, x, top, f.ascent, f.descent,
                               [&f](std::string_view s) { return f.owner->text_width(f, s); }),
         color);
}

void Canvas::image(int x, int y, const res::IconImage& image, COLORREF background) {
    if (!image_ || image.width <= 0 || image.height <= 0)
        return;
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            LONG px = x + col + window_.left, py = y + row + window_.top;
            // put() does not clip, so each pixel outside the window is skipped here.
            if (px < window_.left || px >= window_.right || py < window_.top ||
                py >= window_.bottom)
                continue;
            std::uint32_t argb =
                image.argb[static_cast<size_t>(row) * static_cast<size_t>(image.width) +
                           static_cast<size_t>(col)];
            put(static_cast<int>(px), static_cast<int>(py),
                rgb_of(ui::shapes::blend(argb, background)));
        }
}

} // namespace plat::canvas
