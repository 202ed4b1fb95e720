// SPDX-License-Identifier: MIT
// Windows' surfaces as X windows: made, re-made with another visual, mapped,
// moved, cleared and destroyed, and the table from X windows back to HWNDs.
#include "x11/connection.h"

#include "internal.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace plat::x11 {

namespace {

long event_mask(bool topLevel) {
    long mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (topLevel)
        mask |= FocusChangeMask;
    return mask;
}

unsigned extent(int pixels) {
    return static_cast<unsigned>(std::max(1, pixels));
}

// A colormap for a window whose visual is not the screen's default. A
// DirectColor one starts with every cell black: it gets a linear ramp, so the
// pixel values OpenGL and the masks make show the colours they mean.
Colormap own_colormap(Display* d, Visual* visual) {
    ::Window root = RootWindow(d, screen());
    if (visual->c_class != DirectColor)
        return XCreateColormap(d, root, visual, AllocNone);
    Colormap colormap = XCreateColormap(d, root, visual, AllocAll);
    std::vector<XColor> ramp(static_cast<size_t>(visual->map_entries));
    auto lowest_bit = [](unsigned long mask) { return mask & (~mask + 1); };
    unsigned long r = lowest_bit(visual->red_mask), g = lowest_bit(visual->green_mask),
                  b = lowest_bit(visual->blue_mask);
    for (size_t i = 0; i < ramp.size(); ++i) {
        auto level =
            static_cast<unsigned short>(ramp.size() > 1 ? i * 65535 / (ramp.size() - 1) : 65535);
        ramp[i].pixel = i * r | i * g | i * b;
        ramp[i].red = ramp[i].green = ramp[i].blue = level;
        ramp[i].flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(d, colormap, ramp.data(), static_cast<int>(ramp.size()));
    return colormap;
}

// Makes s's X window under parentX with the given visual. Child windows get
// no background, so the server never clears them before the program paints
// (no flicker on resize); top-level windows show the class background. On
// failure s is untouched and the last error set.
bool make_xwindow(Connection::Surface& s, ::Window parentX, Visual* visual, int depth) {
    Display* d = display();
    XSetWindowAttributes attrs{};
    unsigned long mask = CWEventMask | CWBorderPixel | CWColormap;
    attrs.event_mask = event_mask(!s.parent);
    attrs.border_pixel = 0;
    Colormap colormap = 0;
    if (visual == DefaultVisual(d, screen())) {
        attrs.colormap = DefaultColormap(d, screen());
    } else {
        colormap = own_colormap(d, visual);
        attrs.colormap = colormap;
    }
    if (s.parent) {
        attrs.background_pixmap = None;
        mask |= CWBackPixmap;
    } else {
        attrs.background_pixel = pixel_for_colorref(visual, attrs.colormap, s.background);
        mask |= CWBackPixel;
    }
    XErrorTrap trap;
    ::Window xwin = XCreateWindow(d, parentX, s.x, s.y, extent(s.width), extent(s.height), 0, depth,
                                  InputOutput, visual, mask, &attrs);
    if (int code = trap.finish()) {
        if (colormap)
            XFreeColormap(d, colormap);
        SetLastError(last_error_from_x(code));
        return false;
    }
    s.xwin = xwin;
    s.visual = visual;
    s.depth = depth;
    s.colormap = colormap;
    return true;
}

::Window parent_xwindow(HWND parent) {
    return parent ? xwindow(parent) : RootWindow(display(), screen());
}

// Every property of one X window onto another (names, protocols, an icon
// another part set, ...).
void copy_properties(::Window from, ::Window to) {
    Display* d = display();
    int count = 0;
    Atom* names = XListProperties(d, from, &count);
    for (int i = 0; i < count; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, from, names[i], 0, LONG_MAX / 4, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            type != None)
            XChangeProperty(d, to, names[i], type, format, PropModeReplace, data,
                            static_cast<int>(items));
        if (data)
            XFree(data);
    }
    if (names)
        XFree(names);
}

// Window managers install the colormaps a top-level window lists in
// WM_COLORMAP_WINDOWS; without the list a child with a colormap of its own
// (an OpenGL view on another visual) shows through the top-level window's.
void list_colormap_windows(Connection& c, HWND topLevel) {
    Connection::Surface* top = c.surface(topLevel);
    if (!top)
        return;
    std::vector<::Window> listed;
    auto collect = [&](auto&& self, HWND h) -> void {
        for (HWND child : child_windows(h)) {
            if (Connection::Surface* s = c.surface(child); s && s->colormap)
                listed.push_back(s->xwin);
            self(self, child);
        }
    };
    collect(collect, topLevel);
    if (listed.empty()) {
        XDeleteProperty(c.display, top->xwin, c.atoms.WM_COLORMAP_WINDOWS);
        return;
    }
    listed.push_back(top->xwin);
    XSetWMColormapWindows(c.display, top->xwin, listed.data(), static_cast<int>(listed.size()));
}

struct TrapScope : QuietScope {
    XErrorTrap trap;
};

} // namespace

Connection::Surface* Connection::surface(HWND window) {
    auto it = surfaces.find(window);
    return it == surfaces.end() ? nullptr : &it->second;
}

bool Connection::create_surface(HWND window, const SurfaceDescription& description) {
    Surface s; // the description's style and dialog bits ask nothing more of an X window
    s.parent = description.parent;
    s.background = description.background;
    s.x = description.placed.left;
    s.y = description.placed.top;
    s.width = description.placed.right - description.placed.left;
    s.height = description.placed.bottom - description.placed.top;
    if (!make_xwindow(s, parent_xwindow(description.parent), DefaultVisual(display, screen()),
                      DefaultDepth(display, screen())))
        return false;
    surfaces[window] = s;
    byXwin[s.xwin] = window;
    return true;
}

void Connection::destroy_surface(HWND window, bool outermost) {
    Surface* s = surface(window);
    if (!s)
        return;
    byXwin.erase(s->xwin);
    if (outermost && !s->gone)
        XDestroyWindow(display, s->xwin);
    if (s->colormap)
        XFreeColormap(display, s->colormap);
    surfaces.erase(window);
}

std::unique_ptr<QuietScope> Connection::quiet() {
    return std::make_unique<TrapScope>();
}

void Connection::show_surface(HWND window, bool shown) {
    Surface* s = surface(window);
    if (!s)
        return;
    if (shown) {
        XMapWindow(display, s->xwin);
        s->everMapped = true;
    } else {
        XUnmapWindow(display, s->xwin);
    }
}

void Connection::place_surface(HWND window, const RECT& placed) {
    Surface* s = surface(window);
    if (!s)
        return;
    s->x = placed.left;
    s->y = placed.top;
    s->width = placed.right - placed.left;
    s->height = placed.bottom - placed.top;
    s->configureSerial = NextRequest(display);
    XMoveResizeWindow(display, s->xwin, s->x, s->y, extent(s->width), extent(s->height));
}

void Connection::move_surface(HWND window, POINT to) {
    Surface* s = surface(window);
    if (!s)
        return;
    s->x = to.x;
    s->y = to.y;
    XMoveWindow(display, s->xwin, s->x, s->y);
}

void Connection::clear_surface(HWND window, const RECT& area) {
    if (Surface* s = surface(window))
        XClearArea(display, s->xwin, area.left, area.top,
                   static_cast<unsigned>(area.right - area.left),
                   static_cast<unsigned>(area.bottom - area.top), False);
}

bool Connection::to_screen(HWND window, POINT* point) {
    Surface* s = surface(window);
    if (!s)
        return false;
    int sx = 0, sy = 0;
    ::Window unused;
    XErrorTrap trap;
    if (!XTranslateCoordinates(display, s->xwin, RootWindow(display, screen()), point->x, point->y,
                               &sx, &sy, &unused) ||
        trap.finish())
        return false;
    *point = {sx, sy};
    return true;
}

SIZE Connection::screen_size() {
    return {DisplayWidth(display, screen()), DisplayHeight(display, screen())};
}

// Reads the one table from another thread too: the ui tests' driver threads
// look up where a window is on the screen while the layer's thread pumps.
::Window xwindow(HWND hwnd) {
    Connection* c = connection_if_open();
    if (!c)
        return 0;
    auto it = c->surfaces.find(hwnd);
    return it == c->surfaces.end() ? 0 : it->second.xwin;
}

HWND hwnd_from_xwindow(::Window win) {
    Connection* c = connection_if_open();
    if (!c)
        return nullptr;
    auto it = c->byXwin.find(win);
    return it == c->byXwin.end() ? nullptr : it->second;
}

bool xwindow_format(::Window win, Visual** visual, Colormap* colormap, int* depth) {
    Connection* c = connection_if_open();
    Connection::Surface* s = c ? c->surface(hwnd_from_xwindow(win)) : nullptr;
    if (!s || !s->visual)
        return false;
    *visual = s->visual;
    *colormap = s->colormap ? s->colormap : DefaultColormap(c->display, screen());
    *depth = s->depth;
    return true;
}

Visual* visual_of(HWND hwnd) {
    Connection* c = connection_if_open();
    Connection::Surface* s = c ? c->surface(hwnd) : nullptr;
    return s ? s->visual : nullptr;
}

Colormap colormap_of(HWND hwnd) {
    Connection* c = connection_if_open();
    Connection::Surface* s = c ? c->surface(hwnd) : nullptr;
    return s && s->colormap ? s->colormap : DefaultColormap(display(), screen());
}

bool recreate_xwindow(HWND hwnd, Visual* visual, int depth) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    Connection& c = connection();
    Connection::Surface* s = c.surface(hwnd);
    if (!s || s->everMapped || !visual) {
        SetLastError(ERROR_INVALID_OPERATION);
        return false;
    }
    Display* d = c.display;
    Connection::Surface old = *s;
    if (!make_xwindow(*s, parent_xwindow(s->parent), visual, depth))
        return false;
    c.forget_drawing(hwnd); // its GC was made for the old X window
    for (HWND child : child_windows(hwnd))
        if (Connection::Surface* cs = c.surface(child))
            XReparentWindow(d, cs->xwin, s->xwin, cs->x, cs->y);
    c.byXwin.erase(old.xwin);
    c.byXwin[s->xwin] = hwnd;
    copy_properties(old.xwin, s->xwin);
    XDestroyWindow(d, old.xwin);
    if (old.colormap)
        XFreeColormap(d, old.colormap);
    list_colormap_windows(c, top_level_of(hwnd));
    return true;
}

} // namespace plat::x11
