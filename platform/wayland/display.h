// SPDX-License-Identifier: MIT
// The Wayland backend's connection: the compositor's socket, the globals the
// backend draws and reads input with, bound once, and the reading of events.
// A connection the compositor dropped is reported once, to the handler the
// backend gives (which prints one line and ends the program); after that
// every read and wait fails at once.
#pragma once

#include "client_decorations.h"

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_activation_v1;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace plat::wl {

class Display {
public:
    // name: a socket as wl_display_connect takes it (a name in
    // XDG_RUNTIME_DIR or a path); null: WAYLAND_DISPLAY's. Null when there
    // is no compositor there or it lacks what every window needs (a
    // compositor, sub-surfaces, shared memory, xdg-shell); *why says which.
    static std::unique_ptr<Display> connect(const char* name, std::string* why);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    int compositor_version() const { return compositorVersion_; }
    wl_subcompositor* subcompositor() const { return subcompositor_; }
    wl_shm* shm() const { return shm_; }
    xdg_wm_base* wm_base() const { return wmBase_; }
    wl_seat* seat() const { return seat_; } // null: no input
    // What the seat offers now (wl_seat.capabilities bits), and who is told
    // when that changes: the seat's events come once, when it is bound.
    std::uint32_t seat_capabilities() const { return seatCaps_; }
    void on_seat_capabilities(std::function<void(std::uint32_t caps)> handler) {
        onSeatCaps_ = std::move(handler);
    }
    zxdg_decoration_manager_v1* decorations() const { return decorations_; } // null: client-side
    // Where the compositor draws no decorations: libdecor's, made at
    // connect where there is no decoration manager, else by
    // open_client_decorations; null before that, or where libdecor could not start.
    ClientDecorations* client_decorations() const { return clientDecorations_.get(); }
    // libdecor's, for a compositor that answers a top-level's decoration with
    // client side: made at the first call, with round trips, so never from a
    // listener. Tried once; null when libdecor could not start.
    ClientDecorations* open_client_decorations();
    bool client_decorations_tried() const { return clientDecorationsTried_; }
    wp_viewporter* viewporter() const { return viewporter_; }     // null: not offered
    xdg_activation_v1* activation() const { return activation_; } // null: not offered
    // The largest scale of the outputs (1 before any is known): what the
    // backend draws its pixels for.
    int scale() const;
    int outputs() const { return static_cast<int>(outputs_.size()); }
    // One output's scale; 0 for an output not (or no longer) known.
    int scale_of(const wl_output* output) const;
    // The largest output's current mode, in its own pixels as shown (turned
    // where the output is); 0x0 before any output has told it.
    std::pair<int, int> largest_output() const;
    // Who is told when an output's settings are complete again (its done
    // event, a new scale among them) or an output went away.
    void on_outputs_changed(std::function<void()> handler) { onOutputs_ = std::move(handler); }

    // error: the errno of the failure (EPIPE when the compositor went away).
    void on_lost(std::function<void(int error)> handler) { onLost_ = std::move(handler); }
    bool lost() const { return lost_; }

    // Sends what is queued, reads what has arrived and runs its listeners,
    // without blocking. False once the connection is lost.
    bool dispatch();
    // Blocks until the connection has something to read, one of `also`
    // shows an event, or timeoutMs has passed (-1: no limit); sends what is
    // queued first. True only for the connection.
    bool wait(int timeoutMs, std::span<pollfd> also = {});
    // Sends what is queued and runs the listeners of everything the
    // compositor sent until it has answered; false once lost.
    bool roundtrip();

private:
    struct Output {
        wl_output* output;
        unsigned name;
        int scale;
        int pendingScale; // until the output's done event
        int width = 0, height = 0, pendingWidth = 0, pendingHeight = 0;
        bool turned = false, pendingTurned = false; // a quarter turn: width and height swap
    };
    explicit Display(wl_display* display);
    Output* output(const wl_output* o) const; // null: not ours
    bool check(int result);                   // result < 0: the connection failed; reports it once
    bool flush();

    struct Listeners; // the registry's and the outputs'

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    int compositorVersion_ = 0;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatCaps_ = 0;
    std::function<void(std::uint32_t)> onSeatCaps_;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    std::unique_ptr<ClientDecorations> clientDecorations_;
    bool clientDecorationsTried_ = false;
    wp_viewporter* viewporter_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::function<void()> onOutputs_;
    std::function<void(int)> onLost_;
    bool lost_ = false;
};

} // namespace plat::wl
