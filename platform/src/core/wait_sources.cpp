// SPDX-License-Identifier: MIT
// The other sources the layer's one wait serves (internal.h, WaitSource):
// their descriptors join the backend's wait, so every loop, the modal ones
// included, serves them without a second loop or thread.
#include "core.h"
#include "session.h"

#include <algorithm>
#include <cerrno>

namespace plat::core {

namespace {

constinit std::vector<WaitSource> g_waitSources; // filled by other parts' static initialisers

} // namespace

void serve_wait_sources(bool wait) {
    if (g_waitSources.empty()) {
        if (wait)
            session().backend->wait({}, -1);
        return;
    }
    std::vector<pollfd> fds;
    std::vector<size_t> starts;
    int timeout = -1;
    for (const WaitSource& source : g_waitSources) {
        starts.push_back(fds.size());
        int limit = source.prepare(fds, wait);
        if (limit >= 0 && (timeout < 0 || limit < timeout))
            timeout = limit;
    }
    if (wait) {
        session().backend->wait(fds, timeout);
    } else if (!fds.empty()) {
        while (poll(fds.data(), fds.size(), 0) < 0 && errno == EINTR) {
        }
    }
    starts.push_back(fds.size());
    for (size_t i = 0; i < g_waitSources.size(); ++i)
        g_waitSources[i].dispatch(
            std::span<const pollfd>(fds).subspan(starts[i], starts[i + 1] - starts[i]));
}

} // namespace plat::core

namespace plat {
void add_wait_source(WaitSource source) {
    core::g_waitSources.push_back(source);
}
} // namespace plat
