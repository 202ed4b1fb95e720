// SPDX-License-Identifier: MIT
// A test seam: the X11 painter's calls, one by one with their arguments, handed
// to a sink a test sets, so that the test can replay a whole window's paint
// on another painter. Off (no sink) unless a test turns it on. Only the
// outermost call is handed on: a frame's fills or a label's text are part
// of the call that made them.
#pragma once

#include "ui/ui.h"

#include <functional>

namespace plat::x11 {

struct PaintCall {
    enum class Op { Fill, Frame, Bevel, DottedFrame, Text, Label, Image };
    Op op = Op::Fill;
    ::Window win = 0; // the X window drawn in
    RECT rect{};
    COLORREF color = 0; // for an image, its background
    bool raised = false;
    const ui::Font* font = nullptr;
    int x = 0, y = 0; // text and labels: x, top; images: x, y
    std::string text;
    size_t mnemonicAt = std::string::npos, mnemonicLength = 0;
    const res::IconImage* image = nullptr; // valid during the sink's call only
};
using PaintSink = std::function<void(const PaintCall&)>;
// An empty sink turns the recording off.
void set_paint_sink(PaintSink sink);

} // namespace plat::x11
