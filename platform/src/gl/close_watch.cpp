// SPDX-License-Identifier: MIT
#include "gl/close_watch.h"

#include <X11/Xlibint.h>

namespace plat::gl {

namespace {

// Has Xlib call on_close when a watched display closes, which hands the display to the callback
// kept here, the last one registered.
void (*g_closing)(Display*) = nullptr;

int on_close(Display* dpy, XExtCodes*) {
    if (g_closing)
        g_closing(dpy);
    return 0;
}

} // namespace

void watch_display_close(Display* dpy, void (*closing)(Display*)) {
    g_closing = closing;
    if (XExtCodes* codes = XAddExtension(dpy))
        XESetCloseDisplay(dpy, codes->extension, &on_close);
}

} // namespace plat::gl
