// SPDX-License-Identifier: MIT
// The pixel formats of the open display: its GLX framebuffer configs that can
// draw to a window, are RGBA and have an X visual, numbered from 1 in the order
// GLX lists them. The list is read once per display connection; a format's
// attributes are read the first time something asks for that format, since
// every GLX attribute query costs microseconds and a display has hundreds of
// configs.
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

// The formats ChoosePixelFormat has to rank for this request. GLX itself first
// picks out the configs that meet every hard condition with no missing buffer
// and no caveat; only when there are none are all possible formats read. The
// best format by choose_format's rules is always among those returned.
std::vector<int> choose_candidates(const PIXELFORMATDESCRIPTOR& request);

} // namespace plat::gl
