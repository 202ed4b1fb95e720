// SPDX-License-Identifier: MIT
// A menu's popup on Wayland: a surface in the xdg-shell role of a popup on a
// parent's xdg_surface. The compositor places it from a positioner and says
// where (relative to the parent: a window never learns where it is on the
// screen), and its explicit grab lets the compositor end the menu on a click
// outside the client's surfaces, as the X11 menu's pointer grab does. Its
// content is a canvas of its size, shown through shared memory once the
// compositor has placed it; until then it holds the background colour.
//
// The protocol lets a client destroy only the topmost of nested popups, so
// popups go before the top-level they were opened on, children first. A
// parent destroyed first anyway leaves the popup dismissed, not the client
// broken: the popup keeps no reference to its parent after it is made.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_seat;
struct wl_surface;
struct xdg_popup;
struct xdg_surface;

namespace plat::canvas {
class Canvas;
}

namespace plat::wl {

class Display;
class ShmPresenter;

class Popup {
public:
    // The user's press or key that opened the menu; a null seat: no grab
    // (the compositor may still dismiss the popup, e.g. when its window
    // loses the focus).
    struct Grab {
        wl_seat* seat = nullptr;
        std::uint32_t serial = 0;
    };

    // parent: the xdg_surface of a mapped top-level. at: the point of the
    // parent's surface (its window geometry) the popup's top-left goes to; the
    // strip above it, up to the parent's top, is what the popup flips above
    // when there is no room below. The compositor slides it along an edge when
    // it fits neither way, as the X11 backend clamps a popup to the screen.
    // at and size: device pixels, the parent's buffer scale of them to a
    // surface unit (the positioner's): the popup goes at the unit at or
    // after `at`, and its canvas is whole units, its size or a little more.
    // dismissed: the compositor ended the popup (a click elsewhere, a
    // refused grab, its parent gone); it may destroy the popup.
    Popup(Display& display, xdg_surface* parent, POINT at, SIZE size, COLORREF background,
          Grab grab, std::function<void()> dismissed, int scale = 1);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    wl_surface* surface() const { return surface_; }
    bool configured() const { return configured_; }
    bool dismissed() const { return dismissed_; }
    // Where the compositor put it, relative to the parent's window geometry,
    // in device pixels; empty until configured.
    const RECT& placed() const { return placed_; }

    canvas::Canvas& canvas() { return *canvas_; }
    // Shows the canvas, telling the compositor which rectangles changed.
    // Before the configure nothing may be shown: the configure shows it
    // whole. False when no buffer could be made.
    bool present(const std::vector<RECT>& damage);
    // A presentation waits for the compositor to release a buffer.
    bool owed() const;

private:
    struct Listeners;
    std::function<void()> dismissedHandler_;
    std::unique_ptr<canvas::Canvas> canvas_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    std::unique_ptr<ShmPresenter> presenter_;
    RECT pending_{}, placed_{}; // of the configure under way, of the last one
    int scale_;
    bool configured_ = false, dismissed_ = false;
};

} // namespace plat::wl
