// SPDX-License-Identifier: MIT
// GLib's default main context, where the AT-SPI bridge's D-Bus connections
// live, served from the layer's one wait: prepared and queried before it,
// checked and dispatched after. The context is ours (acquired) for the
// bridge's life; no GLib loop or thread runs.
#pragma once

#include <glib.h>
#include <poll.h>

#include <span>
#include <vector>

namespace plat::a11y::atk {

class GlibPump {
public:
    GlibPump();
    ~GlibPump();
    GlibPump(const GlibPump&) = delete;
    GlibPump& operator=(const GlibPump&) = delete;

    int prepare(std::vector<pollfd>& fds); // the longest wait, ms (-1: none)
    void dispatch(std::span<const pollfd> fds);

private:
    GMainContext* context_;
    std::vector<GPollFD> fds_;
    gint priority_ = 0;
    bool prepared_ = false;
};

} // namespace plat::a11y::atk
