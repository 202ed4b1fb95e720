// SPDX-License-Identifier: MIT
#include "client_decorations.h"

#include <libdecor.h>

#include <cstdio>

namespace plat::wl {

namespace {

void error(libdecor*, libdecor_error, const char* message) {
    std::fprintf(stderr, "window decorations: %s\n", message);
}
libdecor_interface make_interface() {
    libdecor_interface i{}; // and the reserved entries null
    i.error = error;
    return i;
}
libdecor_interface kInterface = make_interface();

} // namespace

std::unique_ptr<ClientDecorations> ClientDecorations::open(wl_display* display) {
    std::unique_ptr<ClientDecorations> d(new ClientDecorations);
    d->context_ = libdecor_new(display, &kInterface);
    if (!d->context_)
        return nullptr;
    // libdecor's registry, then what its plugin binds from it (a seat, shm,
    // the cursor theme's outputs) and the plugin's own first round.
    for (int i = 0; i < 2; ++i)
        if (wl_display_roundtrip(display) < 0)
            return nullptr;
    return d;
}

ClientDecorations::~ClientDecorations() {
    if (context_)
        libdecor_unref(context_);
}

} // namespace plat::wl
