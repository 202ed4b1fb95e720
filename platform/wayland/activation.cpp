// SPDX-License-Identifier: MIT
#include "activation.h"

#include "display.h"
#include "xdg-activation-v1-client-protocol.h"

#include <algorithm>

namespace plat::wl {

// Activates a surface in two steps: request() sets up a token and commits it, and done() later
// spends it on the surface that target() gives by then. Each request in flight is a heap entry in
// pending_, whose address the listener keeps, so moving its unique_ptr into the vector is
// harmless. Destroying the unanswered tokens in the destructor keeps done() from running with a
// dead owner.
Activation::Activation(Display& display) : display_(display) {}

Activation::~Activation() {
    for (const auto& p : pending_)
        xdg_activation_token_v1_destroy(p->token);
}

void Activation::request(std::uint32_t serial, wl_surface* origin,
                         std::function<wl_surface*()> target) {
    xdg_activation_v1* manager = display_.activation();
    if (!manager)
        return;
    auto p = std::make_unique<Pending>(Pending{this, nullptr, std::move(target)});
    p->token = xdg_activation_v1_get_activation_token(manager);
    static constexpr xdg_activation_token_v1_listener listener = {done};
    xdg_activation_token_v1_add_listener(p->token, &listener, p.get());
    if (serial && display_.seat())
        xdg_activation_token_v1_set_serial(p->token, serial, display_.seat());
    if (origin)
        xdg_activation_token_v1_set_surface(p->token, origin);
    // Serial and surface count only when set before the commit.
    xdg_activation_token_v1_commit(p->token);
    pending_.push_back(std::move(p));
}

void Activation::done(void* data, xdg_activation_token_v1* token, const char* name) {
    auto* p = static_cast<Pending*>(data);
    Activation& self = *p->owner;
    if (wl_surface* surface = p->target())
        xdg_activation_v1_activate(self.display_.activation(), name, surface);
    xdg_activation_token_v1_destroy(token);
    // Comes last: it frees p and the target stored in it.
    std::erase_if(self.pending_, [p](const auto& q) { return q.get() == p; });
}

} // namespace plat::wl
