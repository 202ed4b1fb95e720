// SPDX-License-Identifier: MIT
// Title bars and borders drawn by the client, for compositors that draw none
// (no xdg-decoration: GNOME's, weston): libdecor's context on the connection.
// libdecor loads its plugin (the cairo one, or none when it finds none: the
// frames then show bare) when the context is made, so only a connection that
// needs it pays for it. Its objects are on the connection's default queue:
// the display's own read runs their listeners, no second loop is needed.
#pragma once

#include <memory>

struct libdecor;
struct wl_display;

namespace plat::wl {

class ClientDecorations {
public:
    // Made ready to decorate: libdecor and its plugin have bound what they
    // need, so a frame gets its xdg_toplevel as it is made. Null when
    // libdecor could not start (it said why on stderr).
    static std::unique_ptr<ClientDecorations> open(wl_display* display);
    ~ClientDecorations();
    ClientDecorations(const ClientDecorations&) = delete;
    ClientDecorations& operator=(const ClientDecorations&) = delete;

    // After an error libdecor reports (on stderr), it decorates nothing more:
    // libdecor_decorate gives null, and the frame is a plain top-level.
    libdecor* context() const { return context_; }

private:
    ClientDecorations() = default;
    libdecor* context_ = nullptr;
};

} // namespace plat::wl
