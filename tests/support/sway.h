// SPDX-License-Identifier: MIT
// A private headless Wayland compositor for tests: sway with the headless
// backend and the pixman renderer, in a runtime directory of its own, never
// the developer's session. Sway refuses to run as root, so a root test
// process runs it as an unprivileged system user made for the purpose; the
// test process, as root, can still reach its socket. Screenshots by grim,
// keys by wtype, the pointer by our vpointer tool (virtual-pointer protocol).
// New windows float at the output's top-left corner, without borders, so a
// window's surface pixels are output pixels. Screenshots include the cursor:
// it starts parked in the output's far corner; park() puts it back there.
#pragma once

#include "headless_compositor.h"
#include "process.h"
#include "xdriver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class Sway : public HeadlessCompositor {
public:
    // vpointer: the path of the tool, kept running to give the seat a pointer.
    explicit Sway(std::string vpointer);
    ~Sway() override;

    // Output pixels as 0xRRGGBB, row by row; empty on failure. With a
    // scale, r is in device pixels of an output at that scale.
    std::vector<std::uint32_t> grab(const XRect& r, int scale = 1);
    // Pointer steps for vpointer ("move", "10", "20", "press", "left", ...);
    // true once the compositor has taken them.
    bool pointer(const std::vector<std::string>& steps);
    // Presses `button` at (x, y), moves by (dx, dy) in 2-pixel steps, releases.
    bool drag(const char* button, int x, int y, int dx, int dy);
    bool park() { return pointer({"park"}); }
    // Keys by wtype's arguments (e.g. {"-M", "alt", "f", "-m", "alt"}).
    bool keys(const std::vector<std::string>& wtypeArgs);
    // Keeps a keyboard on the seat from now on, as the pointer's is kept, so
    // that clients started later bind one and see every key; true once the
    // seat has it.
    bool holdKeyboard();
    // swaymsg with these arguments, on this compositor's IPC socket (e.g.
    // {"-t", "get_tree"}, or {"[con_id=4]", "kill"}).
    ChildResult message(const std::vector<std::string>& swaymsgArgs);

    void kill() override; // ends the compositor and the seat's holders now

private:
    std::string vpointer_;
    std::unique_ptr<Child> holder_;
    std::unique_ptr<Child> keyboardHolder_;
    bool waitReady();
};

// For a gtest main: one compositor for the whole test program; null (and a
// line on stderr) if it did not start.
Sway* StartSharedSway(const std::string& vpointer);

} // namespace testsupport
