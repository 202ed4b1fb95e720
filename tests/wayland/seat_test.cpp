// SPDX-License-Identifier: MIT
// The Wayland backend's seat under headless sway: the compositor's pointer
// and keyboard events on windows of the test's own, read into the input
// records the X11 backend makes: positions in the surface and within the
// top-level's tree, X's button numbers, the held buttons and keys before
// each event, the implicit grab of a press, key records equal to the X11
// backend's, focus moving between windows, and the client's key repeat.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "canvas.h"
#include "client_wait.h"
#include "display.h"
#include "process.h"
#include "seat.h"
#include "shm_presenter.h"
#include "sway.h"
#include "top_level.h"
#include "x11_key_records.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using plat::InputEvent;
using plat::canvas::Canvas;
using plat::wl::Display;
using plat::wl::Seat;
using plat::wl::ShmPresenter;
using plat::wl::TopLevel;
using testsupport::Child;
using testsupport::socket_of;
using testsupport::Sway;

constexpr int kWidth = 200, kHeight = 150;
// The child window's sub-surface, at (20, 30) in the top-level.
constexpr RECT kChild = {20, 30, 120, 90};

HWND window_named(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n); // never looked up: the seat only passes it on
}
const HWND kFrame = window_named(0x10), kView = window_named(0x20), kOther = window_named(0x30);

std::string name_of(HWND w) {
    return w == kFrame ? "frame" : w == kView ? "view" : w == kOther ? "other" : "?";
}

// One line a pointer or focus record, for a readable difference.
std::string describe(const InputEvent& e) {
    char line[160];
    const plat::PointerInput& p = e.pointer;
    switch (e.kind) {
    case InputEvent::kMotion:
        std::snprintf(line, sizeof line, "move %s %d,%d root %d,%d held %#x",
                      name_of(e.window).c_str(), p.x, p.y, p.rootX, p.rootY, p.held);
        break;
    case InputEvent::kButton:
        std::snprintf(line, sizeof line, "%s %d %s %d,%d root %d,%d held %#x",
                      p.press ? "press" : "release", p.button, name_of(e.window).c_str(), p.x, p.y,
                      p.rootX, p.rootY, p.held);
        break;
    case InputEvent::kFocusIn:
    case InputEvent::kFocusOut:
        std::snprintf(line, sizeof line, "focus %s %s",
                      e.kind == InputEvent::kFocusIn ? "in" : "out", name_of(e.window).c_str());
        break;
    default:
        std::snprintf(line, sizeof line, "kind %d %s", e.kind, name_of(e.window).c_str());
    }
    return line;
}

std::vector<std::string> describe(const std::vector<InputEvent>& events, InputEvent::Kind a,
                                  InputEvent::Kind b) {
    std::vector<std::string> out;
    for (const InputEvent& e : events)
        if (e.kind == a || e.kind == b)
            out.push_back(describe(e));
    return out;
}

// A top-level of the test's own, shown with a canvas's pixels; with a
// child, a sub-surface in kChild, as the backend shows a child window.
class Window {
public:
    Window(Display& d, const char* appId, bool child) : top_(d, {}), presenter_(d, top_.surface()) {
        top_.set_app_id(appId);
        top_.set_title(appId);
        while (!top_.configured() && d.wait(10000) && d.dispatch()) {
        }
        if (child) {
            childSurface_ = wl_compositor_create_surface(d.compositor());
            sub_ =
                wl_subcompositor_get_subsurface(d.subcompositor(), childSurface_, top_.surface());
            wl_subsurface_set_position(sub_, kChild.left, kChild.top);
            wl_subsurface_set_desync(sub_);
            childPresenter_ = std::make_unique<ShmPresenter>(d, childSurface_);
        }
    }
    // Maps the window: the seat must know its surfaces by then, since the
    // compositor may give it the focus at once.
    void show() {
        if (childPresenter_) {
            Canvas canvas(kChild.right - kChild.left, kChild.bottom - kChild.top);
            canvas.fill({0, 0, canvas.width(), canvas.height()}, RGB(0, 0, 160));
            childPresenter_->present(canvas, {});
        }
        Canvas canvas(kWidth, kHeight);
        canvas.fill({0, 0, kWidth, kHeight}, RGB(0xd4, 0xd0, 0xc8));
        presenter_.present(canvas, {});
    }
    ~Window() {
        childPresenter_.reset();
        if (sub_)
            wl_subsurface_destroy(sub_);
        if (childSurface_)
            wl_surface_destroy(childSurface_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return top_.configured(); }
    wl_surface* surface() const { return top_.surface(); }
    wl_surface* child() const { return childSurface_; }

private:
    TopLevel top_;
    ShmPresenter presenter_;
    wl_surface* childSurface_ = nullptr;
    wl_subsurface* sub_ = nullptr;
    std::unique_ptr<ShmPresenter> childPresenter_;
};

// One connection, its seat and a window with a child for each test; the
// records the seat hands over, in order.
class WaylandSeat : public testing::Test {
protected:
    Sway& sway = *testsupport::StartSharedSway(VPOINTER);
    std::unique_ptr<Display> display;
    std::map<wl_surface*, Seat::Target> targets;
    std::unique_ptr<Seat> seat;
    std::unique_ptr<Window> window;
    std::vector<InputEvent> records;
    std::vector<std::chrono::steady_clock::time_point> arrivals; // of each record

    static void SetUpTestSuite() {
        // A seat offers a keyboard only while it has one: this one stays.
        Sway& s = *testsupport::StartSharedSway(VPOINTER);
        keyboard = new Child({"wtype", "-s", "600000", "-k", "Shift_L"}, s.clientEnv());
    }
    static void TearDownTestSuite() {
        delete keyboard;
        keyboard = nullptr;
    }
    static inline Child* keyboard = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sway.park());
        std::string why;
        display = Display::connect(socket_of(sway).c_str(), &why);
        ASSERT_TRUE(display) << why;
        seat = std::make_unique<Seat>(
            *display,
            [this](wl_surface* s, Seat::Target* t) {
                auto it = targets.find(s);
                if (it == targets.end())
                    return false;
                *t = it->second;
                return true;
            },
            [this](const InputEvent& e) {
                records.push_back(e);
                arrivals.push_back(std::chrono::steady_clock::now());
            });
        window = std::make_unique<Window>(*display, "seat-frame", true);
        ASSERT_TRUE(window->ok());
        targets[window->surface()] = {kFrame, 0, {0, 0}};
        targets[window->child()] = {kView, 0, {kChild.left, kChild.top}};
        window->show();
        ASSERT_TRUE(pump_until([&] { return seat->has_pointer() && seat->has_keyboard(); }))
            << "the seat offers no pointer or no keyboard";
        ASSERT_TRUE(pump_until([&] { return count(InputEvent::kFocusIn) > 0; }))
            << "the window got no keyboard focus";
        clear();
    }
    void TearDown() override {
        window.reset();
        seat.reset();
        display.reset();
    }

    // Reads the connection and runs the key repeat, as the backend's wait
    // does, until `pred` holds; false after `limit`.
    bool pump_until(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            read();
            if (pred())
                return true;
            if (std::chrono::steady_clock::now() > deadline || display->lost())
                return false;
            int wait = seat->repeat_timeout();
            display->wait(wait < 0 ? 20 : std::min(wait, 20));
        }
    }
    void read() {
        display->dispatch();
        seat->finish_read();
    }
    void clear() {
        records.clear();
        arrivals.clear();
    }
    long count(InputEvent::Kind kind) const {
        return std::count_if(records.begin(), records.end(),
                             [kind](const InputEvent& e) { return e.kind == kind; });
    }
    // vpointer's steps, then the records up to the last one they give.
    std::vector<std::string> pointer(const std::vector<std::string>& steps, size_t expected) {
        EXPECT_TRUE(sway.pointer(steps));
        pump_until([&] {
            return describe(records, InputEvent::kMotion, InputEvent::kButton).size() >= expected;
        });
        display->roundtrip(); // and anything more that came
        read();
        auto seen = describe(records, InputEvent::kMotion, InputEvent::kButton);
        clear();
        return seen;
    }
};

// Positions in the surface under the pointer and within the top-level's
// tree; X's buttons; each record with what was held before it. A move from
// the child onto the frame is one frame of leave and enter: one move record.
TEST_F(WaylandSeat, PointerMovesAndButtons) {
    EXPECT_EQ(pointer({"move", "50", "60"}, 1),
              std::vector<std::string>{"move view 30,30 root 50,60 held 0"});
    EXPECT_EQ(pointer({"move", "10", "12", "press", "left", "press", "right", "release", "right",
                       "press", "middle", "release", "left", "release", "middle"},
                      7),
              (std::vector<std::string>{
                  "move frame 10,12 root 10,12 held 0",
                  "press 1 frame 10,12 root 10,12 held 0",
                  "press 3 frame 10,12 root 10,12 held 0x1",
                  "release 3 frame 10,12 root 10,12 held 0x3",
                  "press 2 frame 10,12 root 10,12 held 0x1",
                  "release 1 frame 10,12 root 10,12 held 0x11",
                  "release 2 frame 10,12 root 10,12 held 0x10",
              }));
    EXPECT_NE(seat->press_serial(), 0u);
    EXPECT_NE(seat->enter_serial(), 0u);

    // Keys held come with the buttons: Ctrl held by a keyboard of its own.
    Child ctrl({"wtype", "-M", "ctrl", "-k", "Escape", "-s", "600000"}, sway.clientEnv());
    ASSERT_TRUE(pump_until([&] { return count(InputEvent::kKey) >= 2; }));
    clear();
    EXPECT_EQ(pointer({"move", "30", "40", "press", "left", "release", "left"}, 3),
              (std::vector<std::string>{
                  "move view 10,10 root 30,40 held 0x8",
                  "press 1 view 10,10 root 30,40 held 0x8",
                  "release 1 view 10,10 root 30,40 held 0x9",
              }));
    // A keyboard with nothing held takes over, for the tests after this one.
    EXPECT_TRUE(sway.keys({"-m", "ctrl"}));
}

// Each wheel step is a press and release of X's wheel button, up (4) or
// down (5), where the pointer is; scrolling without steps makes one of each
// wheel click's worth, what is short of one kept for the next.
TEST_F(WaylandSeat, WheelStepsAreWheelButtons) {
    EXPECT_EQ(pointer({"move", "60", "100", "wheel", "1", "wheel", "-2"}, 7),
              (std::vector<std::string>{
                  "move frame 60,100 root 60,100 held 0",
                  "press 5 frame 60,100 root 60,100 held 0",
                  "release 5 frame 60,100 root 60,100 held 0",
                  "press 4 frame 60,100 root 60,100 held 0",
                  "release 4 frame 60,100 root 60,100 held 0",
                  "press 4 frame 60,100 root 60,100 held 0",
                  "release 4 frame 60,100 root 60,100 held 0",
              }));
    EXPECT_EQ(pointer({"scroll", "20", "scroll", "10", "scroll", "-14"}, 4),
              (std::vector<std::string>{
                  "press 5 frame 60,100 root 60,100 held 0",
                  "release 5 frame 60,100 root 60,100 held 0",
                  "press 5 frame 60,100 root 60,100 held 0",
                  "release 5 frame 60,100 root 60,100 held 0",
              }));
    EXPECT_EQ(pointer({"scroll", "-16"}, 4), // with the -14 before: 30 up
              (std::vector<std::string>{
                  "press 4 frame 60,100 root 60,100 held 0",
                  "release 4 frame 60,100 root 60,100 held 0",
                  "press 4 frame 60,100 root 60,100 held 0",
                  "release 4 frame 60,100 root 60,100 held 0",
              }));
}

// The compositor keeps sending to the pressed surface until the release,
// also beyond its edges; after it, the pointer outside gives nothing.
TEST_F(WaylandSeat, PressInsideReleaseOutsideStaysWithTheWindow) {
    EXPECT_EQ(pointer({"move", "150", "120", "press", "left", "move", "300", "250", "move", "5",
                       "200", "release", "left", "move", "310", "250", "move", "7", "8"},
                      6),
              (std::vector<std::string>{
                  "move frame 150,120 root 150,120 held 0",
                  "press 1 frame 150,120 root 150,120 held 0",
                  "move frame 300,250 root 300,250 held 0x1",
                  "move frame 5,200 root 5,200 held 0x1",
                  "release 1 frame 5,200 root 5,200 held 0x1",
                  "move frame 7,8 root 7,8 held 0",
              }));
    // Pressed in the child, the grab is the child's, in its own pixels;
    // released over the frame, the pointer enters it.
    EXPECT_EQ(
        pointer({"move", "25", "35", "press", "left", "move", "2", "3", "release", "left"}, 5),
        (std::vector<std::string>{
            "move view 5,5 root 25,35 held 0",
            "press 1 view 5,5 root 25,35 held 0",
            "move view -18,-27 root 2,3 held 0x1",
            "release 1 view -18,-27 root 2,3 held 0x1",
            "move frame 2,3 root 2,3 held 0",
        }));
}

// wtype's keys through the seat are the X11 backend's records of the same
// keys, but for the scan codes (wtype puts each keysym on a key of its own
// keymap) and the modifier keys' own records (wtype sets modifiers without
// pressing keys).
TEST_F(WaylandSeat, KeysAreTheX11Records) {
    ASSERT_TRUE(sway.keys({"-M", "ctrl", "q", "-m", "ctrl", "-M", "alt", "h", "-m", "alt", "-k",
                           "F10", "-k", "Return", "-k", "Left", "a1"}));
    ASSERT_TRUE(display->roundtrip());
    read();
    using keytest::Chord;
    const std::vector<Chord> chords = {{KEY_LEFTCTRL, KEY_Q},
                                       {KEY_LEFTALT, KEY_H},
                                       {KEY_F10},
                                       {KEY_ENTER},
                                       {KEY_LEFT},
                                       {KEY_A},
                                       {KEY_1}};
    std::vector<plat::keys::KeyRecord> x11 =
        keytest::X11Records({"us", 0}, keytest::Events(chords));
    std::erase_if(x11, keytest::IsModifierRecord);
    std::vector<plat::keys::KeyRecord> wayland;
    for (const InputEvent& e : records) {
        ASSERT_EQ(e.kind, InputEvent::kKey);
        EXPECT_EQ(e.window, kFrame);
        wayland.push_back(e.key);
    }
    ASSERT_EQ(wayland.size(), x11.size()) << keytest::Describe(wayland);
    for (size_t i = 0; i + 1 < wayland.size(); i += 2) {
        EXPECT_EQ(wayland[i].scanCode, wayland[i + 1].scanCode) << "a key's press and release";
        EXPECT_LE(records[i].time, records[i + 1].time);
        wayland[i].scanCode = wayland[i + 1].scanCode = x11[i].scanCode = x11[i + 1].scanCode = 0;
    }
    EXPECT_EQ(keytest::Describe(wayland), keytest::Describe(x11));
}

// Sway gives a new window the focus: out of ours, into it; and back.
TEST_F(WaylandSeat, FocusFollowsTheCompositor) {
    Window other(*display, "seat-other", false);
    ASSERT_TRUE(other.ok());
    targets[other.surface()] = {kOther, 0, {0, 0}};
    other.show();
    ASSERT_TRUE(pump_until([&] { return count(InputEvent::kFocusIn) >= 1; }));
    auto r = sway.message({"[app_id=seat-frame]", "focus"});
    ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    ASSERT_TRUE(pump_until([&] { return count(InputEvent::kFocusIn) >= 2; }));
    EXPECT_EQ(describe(records, InputEvent::kFocusIn, InputEvent::kFocusOut),
              (std::vector<std::string>{"focus out frame", "focus in other", "focus out other",
                                        "focus in frame"}));
}

// The seat drops its keyboard when the compositor has none, which loses
// the focus, and takes the next one, which the focused window gets.
TEST_F(WaylandSeat, KeyboardFollowsTheCompositorsDevices) {
    delete keyboard;
    keyboard = nullptr;
    ASSERT_TRUE(pump_until([&] { return !seat->has_keyboard(); }));
    EXPECT_EQ(describe(records, InputEvent::kFocusIn, InputEvent::kFocusOut),
              std::vector<std::string>{"focus out frame"});
    clear();
    SetUpTestSuite();
    ASSERT_TRUE(pump_until([&] { return seat->has_keyboard() && count(InputEvent::kFocusIn); }));
    EXPECT_EQ(describe(records, InputEvent::kFocusIn, InputEvent::kFocusOut),
              std::vector<std::string>{"focus in frame"});
}

// A held key repeats at the rate and after the delay the compositor gives,
// as presses with the key's record, timed on the press's clock and handed
// over when due; its release stops them. (wtype's key times are all 0, so
// how long the key was held is read on the test's clock.)
TEST_F(WaylandSeat, HeldKeyRepeatsUntilReleased) {
    auto set = [&](const char* what, const char* value) {
        auto r = sway.message({"input", "type:keyboard", what, value});
        return r.exited && r.status == 0;
    };
    ASSERT_TRUE(set("repeat_delay", "150") && set("repeat_rate", "40"));
    Child held({"wtype", "-P", "x", "-s", "700", "-p", "x"}, sway.clientEnv());
    auto released = [&] {
        return std::any_of(records.begin(), records.end(), [](const InputEvent& e) {
            return e.kind == InputEvent::kKey && !e.key.press;
        });
    };
    ASSERT_TRUE(pump_until(released)) << records.size() << " records, no release";
    EXPECT_EQ(seat->repeat_timeout(), -1) << "still repeating after the release";
    set("repeat_delay", "600");
    set("repeat_rate", "25");
    EXPECT_EQ(seat->repeat_delay(), 150);
    EXPECT_EQ(seat->repeat_rate(), 40);

    // The key's records, and when each came.
    std::vector<size_t> keys;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].kind == InputEvent::kKey)
            keys.push_back(i);
    ASSERT_GE(keys.size(), 2u);
    const InputEvent& press = records[keys.front()];
    const auto pressedAt = arrivals[keys.front()], releasedAt = arrivals[keys.back()];
    ASSERT_TRUE(press.key.press);
    EXPECT_EQ(press.key.sym, static_cast<std::uint32_t>('x'));
    EXPECT_FALSE(records[keys.back()].key.press);
    const std::vector<size_t> repeats(keys.begin() + 1, keys.end() - 1);
    ASSERT_GE(repeats.size(), 3u) << "no repeats in 700 ms";
    constexpr int kDelay = 150, kInterval = 1000 / 40;
    for (size_t i = 0; i < repeats.size(); ++i) {
        SCOPED_TRACE(i);
        const InputEvent& r = records[repeats[i]];
        EXPECT_EQ(r.key, press.key);
        const int due = kDelay + static_cast<int>(i) * kInterval;
        EXPECT_EQ(r.time, press.time + static_cast<DWORD>(due));
        // (The press's deadline is taken just before its record is stamped.)
        EXPECT_GE(arrivals[repeats[i]] - pressedAt, std::chrono::milliseconds(due - 1)) << "early";
    }
    // No more than were due before the release came; on a busy machine a
    // late read of the release can cost the last few.
    const auto heldMs =
        std::chrono::ceil<std::chrono::milliseconds>(releasedAt - pressedAt).count();
    const auto due = static_cast<size_t>((heldMs - kDelay) / kInterval + 1);
    EXPECT_LE(repeats.size(), due) << "held " << heldMs << " ms";
    EXPECT_GE(repeats.size() * 2, due) << "held " << heldMs << " ms";
}

} // namespace
