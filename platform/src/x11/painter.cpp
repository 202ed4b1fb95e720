// SPDX-License-Identifier: MIT
// The X11 painter, and the recording of its calls that the canvas comparison
// replays (paint_record.h).
#include "x11/painter.h"
#include "utf8.h"
#include "x11/connection.h"
#include "x11/font_libs.h"
#include "x11/fonts.h"

#include "ui/shapes.h"
#include "x11/paint_record.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace plat::x11 {

namespace {

// Draws fills, framed shapes, text, labels and images into one X window, and can report each outer
// drawing call to a sink. Every drawing method first builds a guard that reports the call, then
// checks whether it can draw, so calls that end up drawing nothing are still reported. The
// composite shapes and labels go back through the painter's own methods, and the shared depth
// count keeps those inner calls from the sink. The constructor settles visual, colormap and depth
// before making the GC, and a null GC marks a painter that cannot draw.
struct Recording {
    PaintSink sink;
    int depth = 0; // calls under way; only the outermost is handed on
};
Recording& recording() {
    static Recording r;
    return r;
}

// Hands the call that `describe` makes to the sink, when there is one and
// this call is not inside another.
class Recorded {
public:
    // `describe` runs only when a sink will take its result, so with recording off no PaintCall is
    // built and no text copied. The sink is called before the drawing itself.
    template <typename Describe> explicit Recorded(Describe describe) {
        Recording& r = recording();
        if (r.sink && r.depth == 0)
            r.sink(describe());
        // Counted even without a sink, so the destructor's decrement always matches, also when a
        // sink is set or cleared midway.
        ++r.depth;
    }
    ~Recorded() { --recording().depth; }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;
};

PaintCall call(PaintCall::Op op, ::Window win) {
    PaintCall c;
    c.op = op;
    c.win = win;
    return c;
}

} // namespace

void set_paint_sink(PaintSink sink) {
    recording().sink = std::move(sink);
}

XPainter::XPainter(::Window win) : win_(win) {
    Display* d = display();
    if (!d || !win)
        return;
    // Our windows' format is known; only popups are asked for (a round trip
    // that a paint before the first frame would wait for).
    if (!xwindow_format(win, &visual_, &colormap_, &depth_)) {
        XWindowAttributes a{};
        // The window may already be gone; the trap keeps that error from counting as unexpected,
        // and the early return leaves gc_ null, so ok() is false.
        XErrorTrap trap;
        if (!XGetWindowAttributes(d, win, &a) || trap.finish())
            return;
        visual_ = a.visual;
        colormap_ = a.colormap;
        depth_ = a.depth;
    }
    gc_ = XCreateGC(d, win, 0, nullptr);
}

XPainter::~XPainter() {
    Display* d = display();
    if (xft_)
        lib().XftDrawDestroy(xft_);
    if (gc_) {
        XFreeGC(d, gc_);
        // Sends the buffered requests now, so the finished paint does not wait for a later Xlib
        // call to flush it.
        XFlush(d);
    }
}

unsigned long XPainter::pixel(COLORREF color) const {
    return pixel_for_colorref(visual_, colormap_, color);
}

void XPainter::fill(const RECT& r, COLORREF color) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Fill, win_);
        c.rect = r;
        c.color = color;
        return c;
    });
    // right and bottom are exclusive. An inverted rectangle must stop here: a width of -1 cast to
    // unsigned would become 4294967295.
    if (!gc_ || r.right <= r.left || r.bottom <= r.top)
        return;
    XSetForeground(display(), gc_, pixel(color));
    XFillRectangle(display(), win_, gc_, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                   static_cast<unsigned>(r.bottom - r.top));
}

void XPainter::frame(const RECT& r, COLORREF color) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Frame, win_);
        c.rect = r;
        c.color = color;
        return c;
    });
    // `rec` has to be a named local that lives until this returns; a temporary would drop the
    // depth back to 0 and the inner fills would be reported too.
    ui::shapes::frame(*this, r, color);
}

void XPainter::bevel(const RECT& r, bool raised) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Bevel, win_);
        c.rect = r;
        c.raised = raised;
        return c;
    });
    ui::shapes::bevel(*this, r, raised);
}

void XPainter::dotted_frame(const RECT& r, COLORREF color) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::DottedFrame, win_);
        c.rect = r;
        c.color = color;
        return c;
    });
    ui::shapes::dotted_frame(*this, r, color);
}

void XPainter::text(const ui::Font& f, int x, int top, std::string_view utf8, COLORREF color) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Text, win_);
        c.font = &f;
        c.x = x;
        c.y = top;
        c.text = utf8;
        c.color = color;
        return c;
    });
    if (!gc_ || !f.face || utf8.empty())
        return;
    // Made for the first text only: a paint with none needs nothing of Xft.
    if (!xft_ && !(xft_ = lib().XftDrawCreate(display(), win_, visual_, colormap_)))
        return;
    // Xft would stop at a broken byte, or decode an overlong form as another character.
    std::string valid;
    // The returned view may point into `valid`, which therefore has to outlive the runs drawn
    // below.
    utf8 = plat::utf8::valid_view(utf8, valid);
    // Multiplying by 257 widens 8 bits to 16 over the full range: 255 becomes 65535 and 128
    // becomes 32896.
    XRenderColor rc{static_cast<unsigned short>(GetRValue(color) * 257),
                    static_cast<unsigned short>(GetGValue(color) * 257),
                    static_cast<unsigned short>(GetBValue(color) * 257), 0xFFFF};
    XftColor xc{};
    if (!lib().XftColorAllocValue(display(), visual_, colormap_, &rc, &xc))
        return;
    auto runs = text_runs(f, utf8);
    for (size_t i = 0; i < runs.size(); ++i) {
        // Xft places text by its baseline, hence the ascent: top 10 with ascent 12 draws at y 22.
        lib().XftDrawStringUtf8(xft_, &xc, runs[i].xft, x, top + f.ascent,
                                reinterpret_cast<const FcChar8*>(runs[i].text.data()),
                                static_cast<int>(runs[i].text.size()));
        if (i + 1 < runs.size())
            x += run_width(runs[i]);
    }
    lib().XftColorFree(display(), visual_, colormap_, &xc);
}

void XPainter::label(const ui::Font& f, int x, int top, const ui::Label& l, COLORREF color) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Label, win_);
        c.font = &f;
        c.x = x;
        c.y = top;
        c.text = l.text;
        c.mnemonicAt = l.mnemonicAt;
        c.mnemonicLength = l.mnemonicLength;
        c.color = color;
        return c;
    });
    text(f, x, top, l.text, color);
    if (l.mnemonicAt == std::string::npos || !f.face)
        return;
    fill(ui::shapes::underline(l.text, l.mnemonicAt, l.mnemonicLength, x, top, f.ascent, f.descent,
                               [&f](std::string_view s) { return ui::text_width(f, s); }),
         color);
}

void XPainter::image(int x, int y, const res::IconImage& image, COLORREF background) {
    Recorded rec([&] {
        PaintCall c = call(PaintCall::Op::Image, win_);
        c.x = x;
        c.y = y;
        c.image = &image;
        c.color = background;
        return c;
    });
    // On a visual less than 15 bits deep nothing is drawn, not even the background.
    if (!gc_ || image.width <= 0 || image.height <= 0 || depth_ < 15)
        return;
    Display* d = display();
    XImage* img = XCreateImage(d, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(image.width),
                               static_cast<unsigned>(image.height), 32, 0);
    if (!img)
        return;
    // Must come from the malloc family, since XDestroyImage releases it with free. Rows are padded
    // to 32 bits, so the size uses bytes_per_line, not the width.
    img->data = static_cast<char*>(std::calloc(
        static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(image.height), 1));
    if (!img->data) {
        XDestroyImage(img);
        return;
    }
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            // Pixels lie row by row: at width 16, row 2, column 3 is index 35.
            std::uint32_t argb =
                image.argb[static_cast<size_t>(row) * static_cast<size_t>(image.width) +
                           static_cast<size_t>(col)];
            // Core X drawing has no alpha, so each pixel is mixed with `background` here; edges
            // look right only if that is the colour already around the image.
            XPutPixel(img, col, row, pixel(ui::shapes::blend(argb, background)));
        }
    XPutImage(d, win_, gc_, img, 0, 0, x, y, static_cast<unsigned>(image.width),
              static_cast<unsigned>(image.height));
    XDestroyImage(img); // frees the pixels too
}

namespace {

// Callers get either a painter that can draw or null, so they must check for null.
std::unique_ptr<ui::Painter> painter_for(::Window win) {
    auto p = std::make_unique<XPainter>(win);
    if (!p->ok())
        return nullptr;
    return p;
}

} // namespace

std::unique_ptr<ui::Painter> Connection::painter(HWND window) {
    return painter_for(xwindow(window));
}

// A popup has no HWND, so the constructor asks the server for its format. An id that is not open
// gives window 0 and thus null.
std::unique_ptr<ui::Painter> Connection::popup_painter(PopupId popup) {
    return painter_for(popup_window(popup));
}

} // namespace plat::x11
