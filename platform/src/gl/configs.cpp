// SPDX-License-Identifier: MIT
#include "gl/configs.h"

#include "gl/state.h"

namespace plat::gl {

namespace {

// Without a display there are no formats.
Backend* open_backend() {
    // The questions below all ask through this, so without a display they answer false, 0 or null.
    return open_session() ? &backend() : nullptr;
}

} // namespace

bool formats_available() {
    Backend* b = open_backend();
    return b && b->gl_available();
}

int format_count() {
    Backend* b = open_backend();
    return b ? b->gl_format_count() : 0;
}

const FormatRecord* format_record(int index) {
    Backend* b = open_backend();
    return b ? b->gl_format(index) : nullptr;
}

bool software_renderer() {
    Backend* b = open_backend();
    return b && b->gl_software_renderer();
}

int choose_pixel_format(const PIXELFORMATDESCRIPTOR& request) {
    Backend* b = open_backend();
    // 0 is free to mean no match, since formats are numbered from 1.
    return b ? b->gl_choose_format(request) : 0;
}

void forget_formats() {
    // Without a display there is nothing to drop, and none is opened for it.
    if (Backend* b = open_backend())
        b->gl_forget_formats();
}

} // namespace plat::gl
