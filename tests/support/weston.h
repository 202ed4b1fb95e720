// SPDX-License-Identifier: MIT
// A private headless weston for tests: the headless backend with the pixman
// renderer, the desktop shell on a plain background and no panel. Unlike
// sway it offers no xdg-decoration, so clients draw their own frames (what
// GNOME asks of them too). It has no seat: weston 10 has no virtual input,
// so nothing here sends pointer or keys. Pictures through weston's
// screenshooter interface, which it offers any client only with --debug
// (its own weston-screenshooter writes a PNG that loses every pixel whose
// X byte is 0, as our XRGB buffers' are). The desktop shell places
// a new window where it likes: tests find it in the picture.
#pragma once

#include "headless_compositor.h"

#include <cstdint>
#include <vector>

namespace testsupport {

class Weston : public HeadlessCompositor {
public:
    static constexpr std::uint32_t kBackground = 0x204060;

    Weston(int width, int height); // the output's size
    int width() const { return width_; }
    int height() const { return height_; }

    // The whole output as 0xRRGGBB, row by row; empty on failure.
    std::vector<std::uint32_t> grab();

private:
    int width_, height_;
};

// For a gtest program: one compositor (800 x 600) for all of it; null (and
// a line on stderr) if it did not start.
Weston* StartSharedWeston();

} // namespace testsupport
