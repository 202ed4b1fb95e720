// SPDX-License-Identifier: MIT
#include "glib_pump.h"

namespace plat::a11y::atk {

// Runs one round of a GLib main context in two halves, around a poll made by the caller. prepare
// collects descriptors and a timeout; dispatch hands the results back and runs the sources that
// are ready. Both work on fds_ and priority_, so a dispatch without a prepare before it does
// nothing.
GlibPump::GlibPump() : context_(g_main_context_default()) {
    g_main_context_acquire(context_);
}

GlibPump::~GlibPump() {
    g_main_context_release(context_);
}

int GlibPump::prepare(std::vector<pollfd>& fds) {
    g_main_context_prepare(context_, &priority_);
    gint timeout = -1;
    for (;;) {
        gint wanted = g_main_context_query(context_, priority_, &timeout, fds_.data(),
                                           static_cast<gint>(fds_.size()));
        // The query tells how many descriptors it wants even when they do not fit. With room for 0
        // and 3 wanted, the vector grows to 3 and the query runs again.
        bool fits = static_cast<size_t>(wanted) <= fds_.size();
        fds_.resize(static_cast<size_t>(wanted));
        if (fits)
            break;
    }
    for (const GPollFD& f : fds_)
        fds.push_back({f.fd, static_cast<short>(f.events), 0});
    prepared_ = true;
    return timeout;
}

void GlibPump::dispatch(std::span<const pollfd> fds) {
    if (!prepared_)
        return;
    prepared_ = false;
    // Results are matched by position, so the span has to start at the entries prepare appended
    // and keep their order.
    for (size_t i = 0; i < fds_.size() && i < fds.size(); ++i)
        fds_[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(context_, priority_, fds_.data(), static_cast<gint>(fds_.size())))
        g_main_context_dispatch(context_);
}

} // namespace plat::a11y::atk
