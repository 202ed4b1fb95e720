// SPDX-License-Identifier: MIT
#include "seat.h"

#include "display.h"
#include "keymap.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace plat::wl {

namespace {

// Where the compositor sends no steps (a touchpad), this much scrolling
// makes one: a wheel click's, as libinput reports one.
constexpr std::int32_t kWheelStep = 15 * 256; // wl_fixed

// xkbcommon puts the real modifiers first, in X's order: Shift is bit 0,
// Control bit 2 of the masks wl_keyboard.modifiers carries.
constexpr std::uint32_t kShiftMask = 1u << 0, kControlMask = 1u << 2;

// The device pixel under a position in surface units.
int pixel(wl_fixed_t v, int scale) {
    // Floor and not a cast, which would round toward zero: at scale 1, -0.5 is pixel -1, outside
    // the surface, and not 0. At scale 2, 10.75 gives 21.5 and so pixel 21.
    return static_cast<int>(std::floor(wl_fixed_to_double(v) * scale));
}

// Other codes give 0, which pointer_frame() takes as a button to skip.
int x_button(std::uint32_t code) {
    switch (code) {
    case BTN_LEFT:
        return kLeftButton;
    case BTN_MIDDLE:
        return kMiddleButton;
    case BTN_RIGHT:
        return kRightButton;
    default:
        return 0;
    }
}

// The wheel's buttons have no bit here: their press and release come as a pair, so they are never
// held.
unsigned button_held(int button) {
    return button == kLeftButton     ? kLeftHeld
           : button == kMiddleButton ? kMiddleHeld
           : button == kRightButton  ? kRightHeld
                                     : 0u;
}

} // namespace

// The C callbacks, each handed its Seat as data. Pointer events only collect in frame_ until
// pointer_frame() turns them into records; touch and key events go to the sink as they come.
struct Seat::Listeners {
    static Seat* self(void* data) { return static_cast<Seat*>(data); }

    // ---- pointer ----

    // Without frames (a seat before version 5) each event is a frame of its own.
    static void maybe_frame(Seat* s) {
        if (wl_pointer_get_version(s->pointer_) < WL_POINTER_FRAME_SINCE_VERSION)
            s->pointer_frame();
    }
    static void enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) {
        Seat* s = self(data);
        s->enterSerial_ = serial;
        // Before at(), which needs the scale and corner of the target found here. With no target
        // pointerIn_ is false, and pointer_frame() drops what the frame gathers.
        s->pointerIn_ = surface && s->resolve_(surface, &s->pointerAt_);
        s->at(x, y);
        s->frame_.moved = true; // X reports the place entered as a motion
        maybe_frame(s);
    }
    // What came before the leave in its frame (a release that ended the
    // implicit grab outside) is the surface's still.
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
        Seat* s = self(data);
        // The frame event that follows this leave then finds frame_ empty and pointerIn_ false,
        // and reports nothing.
        s->pointer_frame();
        s->pointerIn_ = false;
        s->buttons_ = 0; // their releases go elsewhere now
    }
    static void motion(void* data, wl_pointer*, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
        Seat* s = self(data);
        s->at(x, y);
        s->frame_.moved = true;
        s->pointerTime_ = time;
        maybe_frame(s);
    }
    static void button(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t code,
                       uint32_t state) {
        Seat* s = self(data);
        bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
        if (press)
            s->pressSerial_ = serial;
        // Queued with its own time, as one frame may carry several buttons. The code is translated
        // only when the frame ends.
        s->frame_.buttons.push_back({time, code, press});
        s->pointerTime_ = time;
        maybe_frame(s);
    }
    static void axis(void* data, wl_pointer*, uint32_t time, uint32_t axis, wl_fixed_t value) {
        Seat* s = self(data);
        if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
            return;
        // Summed in wl_fixed units, 256 to one surface unit, so a frame with several axis events
        // counts as one scroll.
        s->frame_.wheelValue += value;
        s->pointerTime_ = time;
        maybe_frame(s);
    }
    static void frame(void* data, wl_pointer*) { self(data)->pointer_frame(); }
    static void axis_source(void*, wl_pointer*, uint32_t) {}
    static void axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
    // Needs no maybe_frame(): this event came to the protocol in version 5 together with frame, so
    // a frame event always follows it.
    static void axis_discrete(void* data, wl_pointer*, uint32_t axis, int32_t steps) {
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
            self(data)->frame_.wheelSteps += steps;
    }
    // Filled by name: the events of later versions than ours stay null.
    static wl_pointer_listener pointer_listener() {
        wl_pointer_listener l{};
        l.enter = enter;
        l.leave = leave;
        l.motion = motion;
        l.button = button;
        l.axis = axis;
        l.frame = frame;
        l.axis_source = axis_source;
        l.axis_stop = axis_stop;
        l.axis_discrete = axis_discrete;
        return l;
    }
    // Static because libwayland keeps the listener's address and not a copy: it must outlive every
    // pointer object it is added to.
    static inline const wl_pointer_listener pointer = pointer_listener();

    // ---- touch ----

    static void touch_down(void* data, wl_touch*, uint32_t, uint32_t time, wl_surface* surface,
                           int32_t id, wl_fixed_t x, wl_fixed_t y) {
        self(data)->touch_down(time, surface, id, x, y);
    }
    static void touch_up(void* data, wl_touch*, uint32_t, uint32_t time, int32_t id) {
        self(data)->touch_up(time, id);
    }
    static void touch_motion(void* data, wl_touch*, uint32_t time, int32_t id, wl_fixed_t x,
                             wl_fixed_t y) {
        self(data)->touch_motion(time, id, x, y);
    }
    static void touch_frame(void*, wl_touch*) {}
    static void touch_cancel(void* data, wl_touch*) { self(data)->touch_cancel(); }
    static void touch_shape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
    static void touch_orientation(void*, wl_touch*, int32_t, wl_fixed_t) {}
    static wl_touch_listener touch_listener() {
        wl_touch_listener l{};
        l.down = touch_down;
        l.up = touch_up;
        l.motion = touch_motion;
        l.frame = touch_frame;
        l.cancel = touch_cancel;
        l.shape = touch_shape;
        l.orientation = touch_orientation;
        return l;
    }
    static inline const wl_touch_listener touch = touch_listener();

    // ---- keyboard ----

    static void keymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
        Seat* s = self(data);
        // The repeating code belongs to the old keymap. Stopping it also keeps run_repeats() from
        // being the one to compile the new keymap.
        s->stop_repeat();
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            s->keymap_.receive(fd, size);
        } else {
            // The descriptor is ours whatever the format, and would leak if not closed.
            close(fd);
            s->keymap_.clear();
        }
    }
    static void key_enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        Seat* s = self(data);
        s->keyboardIn_ = surface && s->resolve_(surface, &s->keyboardAt_);
        HWND now = s->keyboardIn_ ? s->keyboardAt_.keyboard_window() : nullptr;
        // Taking the pending loss keeps finish_read() from reporting it again. A leave of A then
        // an enter of A in one read gives no record; an enter of B gives focus out of A, then
        // focus in of B. With no loss pending, only the focus in is sent, since emit_focus()
        // ignores null.
        HWND lost = std::exchange(s->focusLost_, nullptr);
        if (lost != now) {
            s->emit_focus(InputEvent::kFocusOut, lost);
            s->emit_focus(InputEvent::kFocusIn, now);
        }
    }
    // Told once the read is over, unless the keyboard comes straight back
    // to the same window: sway leaves and re-enters a surface to hand it
    // another keyboard's keymap, mutter moves it from a frame to its menu's
    // popup and back; neither is a move of the focus.
    static void key_leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
        Seat* s = self(data);
        s->stop_repeat();
        // Only a keyboard that was on a known surface has a focus to lose; otherwise a loss
        // already pending stays as it is.
        if (std::exchange(s->keyboardIn_, false))
            s->focusLost_ = s->keyboardAt_.keyboard_window();
    }
    static void key(void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t code,
                    uint32_t state) {
        bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
        if (press)
            self(data)->pressSerial_ = serial; // a menu opened by a key grabs with it
        self(data)->key(time, code, press);
    }
    static void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group) {
        Seat* s = self(data);
        // The union serves held(), so pointer and touch records know Shift and Control without
        // having the keymap compiled. The keymap itself needs the masks apart.
        s->modifiers_ = depressed | latched | locked;
        s->keymap_.modifiers(depressed, latched, locked, group);
    }
    static void repeat_info(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        Seat* s = self(data);
        s->repeatRate_ = std::max(0, rate);
        s->repeatDelay_ = std::max(0, delay);
        // A rate of 0 is the compositor turning repeat off, so a key held now must stop as well.
        if (s->repeatRate_ == 0)
            s->stop_repeat();
    }
    static constexpr wl_keyboard_listener keyboard = {keymap, key_enter, key_leave,
                                                      key,    modifiers, repeat_info};
};

Seat::Seat(Display& display, Resolver resolve, Sink sink)
    : display_(display), resolve_(std::move(resolve)), sink_(std::move(sink)),
      seat_(display.seat()) {
    if (!seat_)
        return;
    // The handler hears later changes; the direct call below covers the capabilities announced
    // before it was set. The round trip may already bring an enter, so the resolver and the sink
    // have to work before this constructor returns.
    display_.on_seat_capabilities([this](std::uint32_t caps) { capabilities(caps); });
    capabilities(display_.seat_capabilities());
    // The devices' first state: the keymap, the repeat rate, an enter.
    display_.roundtrip();
}

Seat::~Seat() {
    // First, so that no capability change reaches a Seat being taken apart. Dropping the keyboard
    // or touch may still send a focus out or a lost press, so the sink must outlive the Seat.
    display_.on_seat_capabilities(nullptr);
    drop_pointer();
    drop_keyboard();
    drop_touch();
}

// The mask is the whole set each time, not a change to it: a device already held is kept, a new
// one is bound once, and one no longer named is dropped.
void Seat::capabilities(std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &Listeners::pointer, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER)) {
        drop_pointer();
    }
    if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !touch_) {
        touch_ = wl_seat_get_touch(seat_);
        wl_touch_add_listener(touch_, &Listeners::touch, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_TOUCH)) {
        drop_touch();
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &Listeners::keyboard, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD)) {
        drop_keyboard();
    }
}

void Seat::drop_pointer() {
    if (!pointer_)
        return;
    // The release request tells the compositor that the object is done with. A seat too old to
    // have it can only have the client's proxy destroyed.
    wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION
        ? wl_pointer_release(pointer_)
        : wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    pointerIn_ = false;
    buttons_ = 0;
    // Events of an unfinished frame must not be reported as those of a later pointer.
    frame_ = {};
}

void Seat::drop_touch() {
    if (!touch_)
        return;
    touch_cancel(); // a finger down is lost with the device
    wl_touch_get_version(touch_) >= WL_TOUCH_RELEASE_SINCE_VERSION ? wl_touch_release(touch_)
                                                                   : wl_touch_destroy(touch_);
    touch_ = nullptr;
}

void Seat::touch_down(std::uint32_t time, wl_surface* surface, std::int32_t id, std::int32_t x,
                      std::int32_t y) {
    // One finger plays the mouse, and others are ignored until it lifts. The test of touchId_
    // comes first, so a second finger's surface is not resolved into touchAt_ while the first
    // still uses it.
    if (touchId_ != kNoTouch || !surface || !resolve_(surface, &touchAt_))
        return;
    touchId_ = id;
    touchPlace_ = pixels(touchAt_, x, y);
    // As the mouse: the pointer comes to the place, then the button goes down.
    emit_at(touchAt_, touchPlace_, InputEvent::kMotion, time, 0, false, held());
    // The held bits are those before the event, as in X: the press goes without kLeftHeld, while
    // the motions and the release after it carry it. It is added by hand there, as buttons_
    // follows the pointer's buttons only.
    emit_at(touchAt_, touchPlace_, InputEvent::kButton, time, kLeftButton, true, held());
}

void Seat::touch_motion(std::uint32_t time, std::int32_t id, std::int32_t x, std::int32_t y) {
    if (id != touchId_)
        return;
    // Measured against the target of the finger's down, wherever the finger is now. The place is
    // kept because touch_up() is given none.
    touchPlace_ = pixels(touchAt_, x, y);
    emit_at(touchAt_, touchPlace_, InputEvent::kMotion, time, 0, false, held() | kLeftHeld);
}

void Seat::touch_up(std::uint32_t time, std::int32_t id) {
    if (id != touchId_)
        return;
    // Cleared before the record goes out: if its handling reads the connection again, a cancel met
    // there finds no finger and reports no lost press.
    touchId_ = kNoTouch;
    emit_at(touchAt_, touchPlace_, InputEvent::kButton, time, kLeftButton, false,
            held() | kLeftHeld);
}

void Seat::touch_cancel() {
    // Also called by drop_touch(). With no finger followed there is nothing to report, so a second
    // cancel is silent.
    if (std::exchange(touchId_, kNoTouch) == kNoTouch)
        return;
    InputEvent r;
    r.kind = InputEvent::kPressLost;
    r.window = touchAt_.window;
    r.popup = touchAt_.popup;
    sink_(r);
}

void Seat::drop_keyboard() {
    if (!keyboard_)
        return;
    wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION
        ? wl_keyboard_release(keyboard_)
        : wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    keymap_.clear();
    modifiers_ = 0;
    stop_repeat();
    // Either a leave is still waiting for finish_read() or the keyboard is still on a surface.
    // Both are cleared here, so the window gets a single focus out.
    HWND lost = std::exchange(focusLost_, nullptr);
    if (std::exchange(keyboardIn_, false))
        lost = keyboardAt_.keyboard_window();
    emit_focus(InputEvent::kFocusOut, lost);
}

// Scaled to device pixels first, then moved by the target's corner, which is in pixels already.
// With scale 2 and corner.x 4, an x of 2688 (10.5 units) is pixel 21 and gives 17.
POINT Seat::pixels(const Target& target, std::int32_t x, std::int32_t y) {
    return {pixel(x, target.scale) - target.corner.x, pixel(y, target.scale) - target.corner.y};
}

void Seat::at(std::int32_t x, std::int32_t y) {
    const POINT p = pixels(pointerAt_, x, y);
    x_ = static_cast<int>(p.x);
    y_ = static_cast<int>(p.y);
}

// The pointer's buttons and the keyboard's Shift and Control in one set of bits. A finger's press
// is not among them; the touch methods add it.
unsigned Seat::held() const {
    return buttons_ | (modifiers_ & kShiftMask ? kShiftHeld : 0u) |
           (modifiers_ & kControlMask ? kCtrlHeld : 0u);
}

// Reports a frame in a fixed order: the motion, the buttons as they came, then the wheel. A press
// in the same frame as a motion is thus seen at the new place.
void Seat::pointer_frame() {
    // Taken first: a record's handling may read the connection again.
    PointerFrame f = std::exchange(frame_, {});
    if (!pointerIn_)
        return;
    if (f.moved)
        emit_pointer(InputEvent::kMotion, pointerTime_, 0, false);
    for (const PointerFrame::Button& b : f.buttons) {
        int button = x_button(b.code);
        if (!button)
            continue;
        // Sent before buttons_ changes, since X gives the state before the event: a lone left
        // press is reported with no button held, its release with kLeftHeld.
        emit_pointer(InputEvent::kButton, b.time, button, b.press);
        if (b.press)
            buttons_ |= button_held(button);
        else
            buttons_ &= ~button_held(button);
    }
    // Each wheel step is a press and release of X's wheel buttons.
    std::int32_t steps = f.wheelSteps;
    // Steps from the compositor win over the distance, which describes the same scroll and would
    // count it twice. The rest is cleared so that it cannot add a step later.
    if (steps) {
        wheelRest_ = 0;
    } else {
        wheelRest_ += f.wheelValue;
        // A step is 3840. Two frames of 2560 give 0 steps with 2560 left, then 5120, which is 1
        // step with 1280 left. Division rounds toward zero, so scrolling up works alike with
        // negative values.
        steps = wheelRest_ / kWheelStep;
        wheelRest_ -= steps * kWheelStep;
    }
    for (std::int32_t i = 0; i < std::abs(steps); ++i) {
        int button = steps > 0 ? kWheelDown : kWheelUp;
        emit_pointer(InputEvent::kButton, pointerTime_, button, true);
        emit_pointer(InputEvent::kButton, pointerTime_, button, false);
    }
}

void Seat::emit_pointer(InputEvent::Kind kind, std::uint32_t time, int button, bool press) {
    emit_at(pointerAt_, {x_, y_}, kind, time, button, press, held());
}

// Shared by pointer and touch. The record carries the position twice, as it is within the target
// and moved by the target's offset. The caller gives the held bits, as a finger's differ from the
// pointer's.
void Seat::emit_at(const Target& target, POINT at, InputEvent::Kind kind, std::uint32_t time,
                   int button, bool press, unsigned heldBits) {
    InputEvent r;
    r.kind = kind;
    r.window = target.window;
    r.popup = target.popup;
    r.time = time;
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    r.pointer = {press,
                 button,
                 x,
                 y,
                 x + static_cast<int>(target.offset.x),
                 y + static_cast<int>(target.offset.y),
                 heldBits};
    sink_(r);
}

void Seat::emit_focus(InputEvent::Kind kind, HWND window) {
    // Only windows: a popup's keyboard grab is no move of the focus between
    // windows, as X's grab focus events are not.
    if (!window)
        return;
    InputEvent r;
    r.kind = kind;
    r.window = window;
    sink_(r);
}

void Seat::key(std::uint32_t time, std::uint32_t code, bool press) {
    // The first key after a new keymap compiles it here. Testing keyboardIn_ first spares that for
    // a key with no window to go to.
    Keymap* keymap = keyboardIn_ ? keymap_.get() : nullptr;
    if (!keymap)
        return;
    InputEvent r;
    r.kind = InputEvent::kKey;
    r.window = keyboardAt_.keyboard_window(); // a popup's keys are its frame's
    r.time = time;
    r.key = keymap->key(code, press);
    // Armed before the record is sent: if its handling reads this key's release, that must stop
    // the repeat and not be overwritten. A new repeating key takes over from the last, while
    // pressing Shift or releasing another key leaves the repeat running.
    if (press && repeatRate_ > 0 && keymap->repeats(code)) {
        repeatCode_ = code;
        // Two times are kept: repeatTime_ in the compositor's time for the records, repeatAt_ on
        // our own clock for the waiting. A press at 1000 with a delay of 600 puts 1600 in its
        // first repeat.
        repeatTime_ = time + static_cast<std::uint32_t>(repeatDelay_);
        repeatAt_ = Clock::now() + std::chrono::milliseconds(repeatDelay_);
    } else if (!press && code == repeatCode_) {
        stop_repeat();
    }
    sink_(r);
}

int Seat::repeat_timeout() const {
    if (repeatCode_ == kNoKey)
        return -1;
    // Rounded up: with 0.4 ms left a timeout of 0 would wake the caller again and again before the
    // repeat is due. One overdue gives 0, and -1 above means there is nothing to wait for.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(repeatAt_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// To be called after each read of the connection: only then is it known that no enter followed the
// leave.
void Seat::finish_read() {
    emit_focus(InputEvent::kFocusOut, std::exchange(focusLost_, nullptr));
    run_repeats();
}

void Seat::run_repeats() {
    // Read once, so the loop ends however long the handlers take. Repeats missed are made up: 100
    // ms late at an interval of 40 ms sends three presses, and the next is due in 20 ms.
    const auto now = Clock::now();
    // In milliseconds: a rate of 25 gives 40. The inner bound avoids dividing by zero; the outer
    // one keeps rates above 1000 from giving 0, with which repeatAt_ would never move on and the
    // loop never end.
    const auto interval = std::max(1, 1000 / std::max(1, repeatRate_));
    // A repeat's press was read through the compiled keymap: nothing is compiled here.
    while (repeatCode_ != kNoKey && keyboardIn_ && repeatAt_ <= now) {
        Keymap* keymap = keymap_.get(); // a handler may have read a new one
        if (!keymap)
            break;
        InputEvent r;
        r.kind = InputEvent::kKey;
        r.window = keyboardAt_.keyboard_window();
        r.time = repeatTime_;
        r.key = keymap->key(repeatCode_, true); // with the modifiers held now
        // Moved on before the sink runs: its handler may stop the repeat, start another key's or
        // come back into this loop, and must find the next repeat's times and not this one's.
        repeatTime_ += static_cast<std::uint32_t>(interval);
        repeatAt_ += std::chrono::milliseconds(interval);
        sink_(r);
    }
}

} // namespace plat::wl
