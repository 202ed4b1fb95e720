// SPDX-License-Identifier: MIT
// What the measurements ask of the display system the programs run on: its
// server's process (whose processor time a frame costs too), the variables a
// program reaches it with, the measured windows and where their views are,
// the window manager's close, size and place, and a real pointer whose moves
// can be paced to a fraction of a millisecond. XDesk: Xvfb and XTest;
// SwayDesk: headless sway and a virtual pointer of the driver's own.
#pragma once

#include "driver.h"

#include <sys/types.h>

namespace vbench {

class Running;
using testsupport::Environment;
using testsupport::WindowId;
using testsupport::XRect;

class Desk {
public:
    virtual ~Desk() = default;
    Desk() = default;
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    virtual pid_t serverPid() const = 0;
    virtual const char* serverName() const = 0; // in the tables
    virtual Environment programEnv() const = 0;

    // r's top-level window and the window its frames are drawn in (the same
    // where the display system does not list it); false if none showed.
    virtual bool findWindows(const Running& r, WindowId& top, WindowId& view) = 0;
    virtual XRect rect(WindowId top) = 0;
    // Where r's frames are drawn, on the screen.
    virtual XRect viewRect(Running& r) = 0;
    virtual void close(WindowId top) = 0;
    virtual void resize(WindowId top, int width, int height) = 0;
    virtual void place(WindowId top, int x, int y) = 0;

    // The left button and moves to screen pixels. moveTo and button return
    // once the server has taken them; move only sends, so that moves keep
    // their pace.
    virtual void moveTo(int x, int y) = 0;
    virtual void button(bool press) = 0;
    virtual void move(int x, int y) = 0;
};

} // namespace vbench
