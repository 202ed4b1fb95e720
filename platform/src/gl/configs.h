// SPDX-License-Identifier: MIT
// The pixel formats of the open display, as the backend offers them: numbered
// from 1, fixed for the display's lifetime, read on first use.
#pragma once

#include "gl/ranking.h"

namespace plat::gl {

bool formats_available(); // false without a display or without OpenGL on it
int format_count();       // 0 when formats are not available

// Null for an index out of range. The record stays valid until the display closes.
const FormatRecord* format_record(int index);

// Whether the renderer draws in software (asked once).
bool software_renderer();

// The best format for the request by choose_format's rules, or 0.
int choose_pixel_format(const PIXELFORMATDESCRIPTOR& request);

// Drops what was read of the formats: the next question reads from nothing
// again, as a program's start-up does (for tests of what the choice reads).
void forget_formats();

} // namespace plat::gl
