// SPDX-License-Identifier: MIT
// Asking the compositor to give one of our top-levels the keyboard
// (xdg_activation_v1): a token made for the user's last input, then spent
// on the surface. Whether the window gets the focus is the compositor's
// policy; without the protocol nothing is asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_surface;
struct xdg_activation_token_v1;

namespace plat::wl {

class Display;

class Activation {
public:
    explicit Activation(Display& display);
    ~Activation();
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;

    // The token comes later: `target` is asked for the surface then (null:
    // it went meanwhile, nothing is asked). serial: the user's last press
    // or key on the seat, 0 for none; origin: the surface it went to (mutter
    // grants a token only for a serial of the surface named with it).
    void request(std::uint32_t serial, wl_surface* origin, std::function<wl_surface*()> target);

private:
    struct Pending {
        Activation* owner;
        xdg_activation_token_v1* token;
        std::function<wl_surface*()> target;
    };
    static void done(void* data, xdg_activation_token_v1* token, const char* name);
    Display& display_;
    std::vector<std::unique_ptr<Pending>> pending_;
};

} // namespace plat::wl
