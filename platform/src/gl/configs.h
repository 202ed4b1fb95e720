// SPDX-License-Identifier: MIT
// The pixel formats of the open display: its GLX framebuffer configs that can
// draw to a window, are RGBA and have an X visual, numbered from 1 in the order
// GLX lists them. The list is read once per display connection; a format's
// attributes are read when something first needs them, since every GLX
// attribute query costs microseconds and a display has hundreds of configs.
#pragma once

#include "gl/ranking.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <vector>

namespace plat::gl {

bool glx_available(); // false without a display or without GLX 1.3 on it
int format_count();   // 0 when GLX is not available

// Null for an index out of range. The record stays valid until the display closes.
const FormatRecord* format_record(int index);
GLXFBConfig format_config(int index);
const XVisualInfo* format_visual(int index);

// Whether the renderer draws in software (asked once, through GLX_MESA_query_renderer;
// without that extension the renderer counts as a hardware one).
bool software_renderer();

// The best format for the request by choose_format's rules, or 0. GLX itself
// first picks out the configs that meet every hard condition with no missing
// buffer and no caveat (only when there are none, every possible one), and of
// those only the attributes the rules come to are read.
int choose_pixel_format(const PIXELFORMATDESCRIPTOR& request);

// Drops what was read from GLX: the next question reads from nothing again,
// as a program's start-up does (for tests of what the choice reads).
void forget_formats();

} // namespace plat::gl
