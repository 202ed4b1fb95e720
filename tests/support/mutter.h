// SPDX-License-Identifier: MIT
// A private headless mutter (GNOME's compositor) for tests: `mutter
// --wayland --headless --no-x11 --virtual-monitor WxH` inside a D-Bus
// session of its own (dbus-run-session), with PipeWire and WirePlumber
// started first for its screen cast. Like weston it offers no
// xdg-decoration, so clients draw their own frames (libdecor's); unlike
// sway it moves the keyboard focus to a menu's popup.
//
// Input and pictures go through mutter's own D-Bus interfaces, as a remote
// desktop client's do: one org.gnome.Mutter.RemoteDesktop session for the
// compositor's life (its virtual pointer, keyboard and touch screen stay on
// the seat, so clients started later bind them), linked to an
// org.gnome.Mutter.ScreenCast session recording the monitor with the
// cursor drawn in, whose PipeWire stream is read into the newest picture. Mutter
// lists no windows to other clients: tests find them in the picture
// (mutter_windows.h).
#pragma once

#include "headless_compositor.h"
#include "xdriver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _GDBusConnection;
struct screencast_stream;

namespace testsupport {

class Mutter : public HeadlessCompositor {
public:
    Mutter(int width, int height); // the virtual monitor's size
    ~Mutter() override;
    int width() const { return width_; }
    int height() const { return height_; }

    // Monitor pixels as 0xRRGGBB, row by row, from the newest frame the
    // screen cast sent (mutter sends one after each change on the
    // monitor); empty on failure. The pointer is drawn in them, as on the
    // monitor: park() puts it in the far corner, which no window reaches.
    std::vector<std::uint32_t> grab(const XRect& r);
    // The number of frames seen so far: a picture newer than a change
    // waits for it to grow.
    std::uint64_t frames();
    // The monitor as it was before any client showed a window.
    const std::vector<std::uint32_t>& desktop() const { return desktop_; }

    // Input through the remote desktop session, in monitor pixels; true
    // once mutter has taken the call.
    bool moveTo(double x, double y);
    bool button(int evdevCode, bool press);
    bool key(std::uint32_t keysym, bool press);
    bool touchDown(int slot, double x, double y);
    bool touchMove(int slot, double x, double y);
    bool touchUp(int slot);
    bool park();

    void kill() override; // ends mutter, PipeWire, WirePlumber and the bus now

private:
    // A D-Bus call (parameters: a floating GVariant); false with error() set.
    bool call(const char* service, const std::string& path, const char* interface,
              const char* method, void* parameters, void** reply = nullptr);
    bool notify(const char* method, void* parameters); // on the remote desktop session
    bool startSessions();
    bool holdDevices();
    int width_, height_;
    _GDBusConnection* bus_ = nullptr;
    std::string remoteDesktop_, screenCast_, stream_; // object paths
    screencast_stream* pictures_ = nullptr;
    std::vector<std::uint32_t> desktop_;
    double pointerX_ = -1, pointerY_ = -1; // where moveTo put it
};

// For a gtest program: one compositor (1280 x 800) for all of it; null (and
// a line on stderr) if it did not start.
Mutter* StartSharedMutter();

} // namespace testsupport
