// SPDX-License-Identifier: MIT
// A private headless cage for tests: a kiosk compositor that shows one
// window at a time, filling the output, and draws no decorations: it offers
// xdg-decoration but answers client side to whatever a window asks (as
// wayfire does by default). Its application is a sleep that outlives the
// tests, so it stays up until it is killed; test windows connect to its
// socket. No virtual input; pictures through grim.
#pragma once

#include "headless_compositor.h"

#include <cstdint>
#include <vector>

namespace testsupport {

class Cage : public HeadlessCompositor {
public:
    Cage();
    // wlroots' headless output, whose size cage does not set.
    static constexpr int kWidth = 1280, kHeight = 720;
    static constexpr std::uint32_t kBackground = 0x000000; // where no window is

    // The whole output as 0xRRGGBB, row by row; empty on failure.
    std::vector<std::uint32_t> grab();
};

// For a gtest program: one compositor for all of it; null (and a line on
// stderr) if it did not start.
Cage* StartSharedCage();

} // namespace testsupport
