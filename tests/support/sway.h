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

class Sway {
public:
    // vpointer: the path of the tool, kept running to give the seat a pointer.
    explicit Sway(std::string vpointer);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; } // why it did not start, one line
    pid_t pid() const { return pid_; }                  // the compositor's process

    // The environment of a client of this compositor: its runtime directory
    // and socket, and no X display to fall back to.
    std::map<std::string, std::optional<std::string>> clientEnv() const;

    // Output pixels as 0xRRGGBB, row by row; empty on failure.
    std::vector<std::uint32_t> grab(const XRect& r);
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

    void kill(); // ends the compositor now

private:
    std::string error_;
    std::string runtimeDir_, socket_, vpointer_;
    pid_t pid_ = -1;
    std::unique_ptr<Child> holder_;
    std::unique_ptr<Child> keyboardHolder_;
    bool waitReady();
    std::string logTail() const;
};

// For a gtest main: one compositor for the whole test program; null (and a
// line on stderr) if it did not start.
Sway* StartSharedSway(const std::string& vpointer);

} // namespace testsupport
