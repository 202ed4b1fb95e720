// SPDX-License-Identifier: MIT
// The Wayland backend's input: the seat's pointer and keyboard, bound while
// the seat offers them, their events read into the input records the X11
// backend makes of X events, for the same core translation. Coordinates are
// the surface's pixels; the "screen" fields are the position within the
// surface's top-level, since a Wayland window never learns where it is.
// Key repeat is the client's on Wayland: the seat keeps a deadline that the
// backend's wait honours (repeat_timeout), then it calls finish_read.
// Positions are device pixels: the surface's units times its scale.
// Touch is the mouse's left button: the first finger down presses it where
// it touches, moves the pointer as it moves and releases it as it lifts;
// other fingers are ignored, and a cancelled touch ends the press without a
// release (kPressLost).
#pragma once

#include "input.h"
#include "pending_keymap.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_touch;

namespace plat::wl {

class Display;

class Seat {
public:
    // Where a surface of ours belongs: a window (a top-level's, or a child's
    // sub-surface) or a menu popup, and the surface's place within its
    // top-level surface tree (device pixels), the device pixels per unit of
    // the surface's coordinates (its buffer scale), the window's corner
    // in the surface's device pixels (a view whose place is not whole units),
    // and for a popup the frame it was opened on: the keyboard on a popup's
    // surface is still in that window (mutter and kwin move it there).
    struct Target {
        HWND window = nullptr;
        PopupId popup = 0;
        POINT offset{};
        int scale = 1;
        POINT corner{};
        HWND frame = nullptr;
        HWND keyboard_window() const { return window ? window : frame; }
    };
    // The backend's answer for a surface; false when the surface is none of
    // its. It must know a surface before its first buffer is committed: the
    // compositor may give it the focus or the pointer in the same read.
    using Resolver = std::function<bool(wl_surface* surface, Target* target)>;
    using Sink = std::function<void(const InputEvent& event)>;

    // On the display's seat; without one there is no input. The display
    // outlives it.
    Seat(Display& display, Resolver resolve, Sink sink);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    bool has_pointer() const { return pointer_ != nullptr; }
    bool has_keyboard() const { return keyboard_ != nullptr; }
    // A button is down on a surface of ours: the compositor's implicit grab
    // keeps the pointer's events ours until its release.
    // A finger on one keeps them ours the same way.
    bool pressed_on_ours() const { return (pointerIn_ && buttons_ != 0) || touchId_ != kNoTouch; }
    // The serial of the last button or key press: what a popup's grab is asked with.
    std::uint32_t press_serial() const { return pressSerial_; }
    // The window the keyboard is in; null when it is in none of ours.
    HWND keyboard_window() const { return keyboardIn_ ? keyboardAt_.keyboard_window() : nullptr; }
    // The serial of the pointer's last enter: what setting its cursor needs.
    std::uint32_t enter_serial() const { return enterSerial_; }

    // The compositor's key repeat: keys per second (0: none) and the delay
    // before the first, in milliseconds.
    int repeat_rate() const { return repeatRate_; }
    int repeat_delay() const { return repeatDelay_; }
    // Milliseconds until a held key repeats; -1 while none does.
    int repeat_timeout() const;
    // To be called after each read of the connection, and when the wait
    // for it ends at repeat_timeout(): hands over a loss of the keyboard
    // focus the read did not take back, then the repeats due by now, as
    // presses of the held key without a release between them (X's
    // detectable auto-repeat). A release read before it stops them.
    void finish_read();

private:
    struct Listeners;
    using Clock = std::chrono::steady_clock;

    // What arrives between two wl_pointer.frame events.
    struct PointerFrame {
        bool moved = false;
        struct Button {
            std::uint32_t time, code;
            bool press;
        };
        std::vector<Button> buttons;
        std::int32_t wheelSteps = 0; // downwards positive
        std::int32_t wheelValue = 0; // wl_fixed, where no steps came
    };

    void capabilities(std::uint32_t caps);
    void drop_pointer();
    void drop_keyboard();
    void drop_touch();
    // The first finger's press, move and release as the left button's.
    void touch_down(std::uint32_t time, wl_surface* surface, std::int32_t id, std::int32_t x,
                    std::int32_t y);
    void touch_motion(std::uint32_t time, std::int32_t id, std::int32_t x, std::int32_t y);
    void touch_up(std::uint32_t time, std::int32_t id);
    void touch_cancel();
    // The pointer's frame into records, in the order X would send them.
    void pointer_frame();
    // The pointer's place (wl_fixed_t surface units) in the window's pixels.
    void at(std::int32_t x, std::int32_t y);
    // A place in a surface's units as the window's pixels.
    static POINT pixels(const Target& target, std::int32_t x, std::int32_t y);
    void emit_pointer(InputEvent::Kind kind, std::uint32_t time, int button, bool press);
    // A pointer record of `kind` at (x, y) of `target`, with these held bits.
    void emit_at(const Target& target, POINT at, InputEvent::Kind kind, std::uint32_t time,
                 int button, bool press, unsigned held);
    void emit_focus(InputEvent::Kind kind, HWND window); // null: none
    void run_repeats();
    void key(std::uint32_t time, std::uint32_t code, bool press);
    void stop_repeat() { repeatCode_ = kNoKey; }
    unsigned held() const; // HeldInput bits now

    static constexpr std::uint32_t kNoKey = ~0u;

    Display& display_;
    Resolver resolve_;
    Sink sink_;
    wl_seat* seat_ = nullptr;

    wl_pointer* pointer_ = nullptr;
    bool pointerIn_ = false; // over a surface of ours
    Target pointerAt_;       // that surface's
    int x_ = 0, y_ = 0;      // in it
    unsigned buttons_ = 0;   // HeldInput bits of the buttons down
    PointerFrame frame_;
    std::uint32_t pointerTime_ = 0; // of its last timed event
    std::int32_t wheelRest_ = 0;    // wl_fixed short of a wheel step
    std::uint32_t pressSerial_ = 0, enterSerial_ = 0;

    static constexpr std::int32_t kNoTouch = -1;
    wl_touch* touch_ = nullptr;
    std::int32_t touchId_ = kNoTouch; // the finger that is the left button
    Target touchAt_;                  // the surface it went down on
    POINT touchPlace_{};              // where it is, in that surface's window

    wl_keyboard* keyboard_ = nullptr;
    PendingKeymap keymap_;
    bool keyboardIn_ = false;
    Target keyboardAt_;
    HWND focusLost_ = nullptr;    // left, not yet told
    std::uint32_t modifiers_ = 0; // xkb's effective mask

    int repeatRate_ = 0, repeatDelay_ = 0;
    std::uint32_t repeatCode_ = kNoKey;
    std::uint32_t repeatTime_ = 0; // the next repeat's time, in the compositor's clock
    Clock::time_point repeatAt_;   // and when it is due here
};

} // namespace plat::wl
