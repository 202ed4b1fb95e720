// SPDX-License-Identifier: MIT
// Real input through XTest: mouse messages and their merging, the implicit
// grab and capture, disabled windows, keys and characters, the menu strip.
#include "window_fixture.h"

#include "input.h"
#include "xdriver.h"

#include <cstdlib>

namespace coretest {
namespace {

// "(x,y)", built by appending: GCC 12 at -O3 mistakes "(" + std::string for an overlap.
std::string Pt(POINT p) {
    std::string s = "(";
    s += std::to_string(p.x);
    s += ',';
    s += std::to_string(p.y);
    s += ')';
    return s;
}

// Renders what one window received as a single string, in order of arrival, so a test can compare
// a whole sequence at once. Messages of other windows or outside `which` are left out.
std::string Messages(const std::vector<WindowTest::Seen>& seen, HWND hwnd, std::set<UINT> which) {
    std::string out;
    for (const auto& s : seen) {
        if (s.hwnd != hwnd || !which.count(s.message))
            continue;
        if (!out.empty())
            out += ' ';
        out += MessageName(s.message);
        // The plain mouse messages carry a position in lParam. The macros read it as signed, so a
        // point left of or above the window prints as negative. WM_CAPTURECHANGED and the WM_NC
        // messages fall outside both ranges and print as a bare name.
        if (s.message >= WM_MOUSEMOVE && s.message <= WM_MBUTTONUP)
            out += Pt({GET_X_LPARAM(s.lParam), GET_Y_LPARAM(s.lParam)});
        if (s.message >= WM_KEYDOWN && s.message <= WM_SYSCHAR) {
            out += '(';
            out += std::to_string(s.wParam);
            out += ')';
        }
    }
    return out;
}

const std::set<UINT> kMouse{WM_MOUSEMOVE, WM_LBUTTONDOWN,    WM_LBUTTONUP,     WM_RBUTTONDOWN,
                            WM_RBUTTONUP, WM_CAPTURECHANGED, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP};
const std::set<UINT> kKeys{WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};

// A frame at (100, 100), 400x300, with two side-by-side children.
class Input : public WindowTest {
protected:
    // A separate X connection, so the input reaches the windows through the server as a user's
    // would.
    testsupport::XDriver driver_{std::getenv("DISPLAY")};
    HWND frame_ = nullptr, left_ = nullptr, right_ = nullptr;
    // Set by a test that wants left_ to act on a message; empty means no special handling.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> leftHandle_;
    Behaviour leftBehaviour_{"left",
                             [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                                 // Looked up at each message, so a test can set leftHandle_ after
                                 // SetUp has already created the window.
                                 return leftHandle_ ? leftHandle_(h, m, w, l) : std::nullopt;
                             }};

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(driver_.ok());
        frame_ = Create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 400, 300);
        left_ = CreateWith(leftBehaviour_, WS_CHILD | WS_VISIBLE, frame_, 0, 0, 200, 300);
        right_ = Create("right", WS_CHILD | WS_VISIBLE, frame_, 200, 0, 200, 300);
        ASSERT_TRUE(frame_ && left_ && right_);
        // Input sent before the windows are on screen would miss them, so wait until the frame is
        // mapped and left_ has painted.
        ASSERT_TRUE(PumpUntil([&] { return plat::is_mapped(frame_) && Count(left_, WM_PAINT); }));
        driver_.moveTo(10, 10); // away from the windows
        Pump();
        // Drops the creation messages, so each test's record starts with its own input.
        seen_.clear();
    }
    // Screen position of a client point.
    POINT At(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    void MoveTo(HWND hwnd, int x, int y) {
        POINT p = At(hwnd, x, y);
        driver_.moveTo(p.x, p.y);
    }
};

TEST_F(Input, ClicksArriveInClientCoordinatesWithKeyState) {
    MoveTo(left_, 30, 40);
    driver_.button(1, true);
    driver_.button(1, false);
    MoveTo(right_, 7, 8);
    driver_.button(3, true);
    driver_.button(3, false);
    Pump();
    EXPECT_EQ(Messages(seen_, left_, kMouse),
              "WM_MOUSEMOVE(30,40) WM_LBUTTONDOWN(30,40) WM_LBUTTONUP(30,40)");
    EXPECT_EQ(Messages(seen_, right_, kMouse),
              "WM_MOUSEMOVE(7,8) WM_RBUTTONDOWN(7,8) WM_RBUTTONUP(7,8)");
    // The held buttons in wParam describe the moment after the event: a press includes its own
    // button, a release no longer does, so both releases give 0.
    for (const Seen& s : seen_) {
        if (s.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(MK_LBUTTON));
        } else if (s.message == WM_LBUTTONUP || s.message == WM_RBUTTONUP) {
            EXPECT_EQ(s.wParam, 0u);
        } else if (s.message == WM_RBUTTONDOWN) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(MK_RBUTTON));
        }
    }
}

TEST_F(Input, ConsecutiveMovesMergeIntoTheNewest) {
    // Nothing is pumped until the end, so all 21 moves, from (11,21) to (100,100), wait together
    // and come out as one. The five after the press, x from 101 to 105, merge separately into
    // (105,100): the press between keeps the two runs apart.
    for (int i = 1; i <= 20; ++i)
        MoveTo(left_, 10 + i, 20 + i);
    MoveTo(left_, 100, 100);
    driver_.button(1, true);
    for (int i = 1; i <= 5; ++i)
        MoveTo(left_, 100 + i, 100);
    driver_.button(1, false);
    Pump();
    EXPECT_EQ(Messages(seen_, left_, kMouse),
              "WM_MOUSEMOVE(100,100) WM_LBUTTONDOWN(100,100) WM_MOUSEMOVE(105,100) "
              "WM_LBUTTONUP(105,100)");
}

// The queue's order and its one merge, a move replacing the move of the same
// window queued right before it, whether the input comes a record at a time
// (an unfiltered pump, held input waiting behind queued input) or all at
// once (a fetch with a window filter or a message range queues everything
// pending before it looks).
TEST_F(Input, QueueKeepsOrderAndMergesOnlyAdjacentMovesOfOneWindow) {
    enum Kind { kMove, kPress, kRelease, kKey, kPost };
    // The defaults let a press, release, key or post be written as its kind alone.
    struct Step {
        Kind kind;
        bool right = false; // kMove: over right_, else left_
        int x = 0, y = 0;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        const char* messages; // of both children, in the order they came
    };
    const Row rows[] = {
        {"adjacent moves",
         {{kMove, false, 20, 20}, {kMove, false, 30, 30}},
         "L:WM_MOUSEMOVE(30,30)"},
        {"a press between",
         {{kMove, false, 20, 20}, {kPress}, {kMove, false, 30, 30}, {kRelease}},
         "L:WM_MOUSEMOVE(20,20) L:WM_LBUTTONDOWN(20,20) L:WM_MOUSEMOVE(30,30) "
         "L:WM_LBUTTONUP(30,30)"},
        {"a release between",
         {{kMove, false, 20, 20},
          {kPress},
          {kMove, false, 25, 25},
          {kRelease},
          {kMove, false, 30, 30}},
         "L:WM_MOUSEMOVE(20,20) L:WM_LBUTTONDOWN(20,20) L:WM_MOUSEMOVE(25,25) "
         "L:WM_LBUTTONUP(25,25) L:WM_MOUSEMOVE(30,30)"},
        {"a key between",
         {{kMove, false, 20, 20}, {kKey}, {kMove, false, 30, 30}},
         "L:WM_MOUSEMOVE(20,20) L:WM_KEYDOWN(65) L:WM_CHAR(97) L:WM_KEYUP(65) "
         "L:WM_MOUSEMOVE(30,30)"},
        {"a posted message between",
         {{kMove, false, 20, 20}, {kPost}, {kMove, false, 30, 30}},
         "L:WM_MOUSEMOVE(20,20) L:WM_USER L:WM_MOUSEMOVE(30,30)"},
        {"another window's move between",
         {{kMove, false, 20, 20}, {kMove, true, 20, 20}, {kMove, false, 30, 30}},
         "L:WM_MOUSEMOVE(20,20) R:WM_MOUSEMOVE(20,20) L:WM_MOUSEMOVE(30,30)"},
    };
    // Reads what has come without taking a message: filtered, with a range
    // nothing falls in, it queues all pending input.
    auto read = [](bool filtered) {
        // The round trip brings in the events the server has already sent, so the peek does not
        // run ahead of the input.
        XSync(plat::x11::display(), False);
        MSG m;
        // Used as both ends of the range, it matches a number this test never posts. With 0 for
        // both there is no range at all, which is the unfiltered case.
        const UINT only = filtered ? WM_USER + 100 : 0;
        PeekMessage(&m, nullptr, only, only, PM_NOREMOVE);
    };
    // Sends the key row's messages to left_, where its expected string looks for them.
    SetFocus(left_);
    // Runs the six rows twice, once per way of fetching, against the same expected strings: how
    // the input is read must not change the order or the merging.
    for (bool filtered : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (filtered ? ", filtered fetch" : ", unfiltered"));
            // Off the windows, so the first move of the row is a real motion even if the last row
            // ended at the same point; the pump and clear then discard what this caused.
            driver_.moveTo(10, 10);
            Pump();
            seen_.clear();
            for (const Step& step : row.steps) {
                switch (step.kind) {
                case kMove:
                    MoveTo(step.right ? right_ : left_, step.x, step.y);
                    break;
                case kPress:
                case kRelease:
                    driver_.button(1, step.kind == kPress);
                    break;
                case kKey:
                    driver_.tap("a");
                    break;
                case kPost: // behind what came before it
                    // A posted message goes straight into the queue while a move may still be
                    // waiting on the connection. Without this read the post could overtake the
                    // move sent before it.
                    read(filtered);
                    PostMessage(left_, WM_USER, 0, 0);
                    break;
                }
            }
            read(filtered);
            Pump();
            std::string messages;
            for (const Seen& s : seen_) {
                if (s.hwnd != left_ && s.hwnd != right_)
                    continue;
                if (s.message != WM_USER && !kMouse.count(s.message) && !kKeys.count(s.message))
                    continue;
                messages += messages.empty() ? "" : " ";
                messages += s.hwnd == left_ ? "L:" : "R:";
                // Formats one message at a time, since a call for a whole window would lose the
                // order between left_ and right_. A posted message comes out as "L:WM_USER".
                messages += Messages({s}, s.hwnd, {s.message});
            }
            EXPECT_EQ(messages, row.messages);
        }
}

TEST_F(Input, ReleaseOutsideReachesThePressedWindow) {
    // The X implicit grab: no capture taken, yet the release outside comes back.
    MoveTo(left_, 50, 50);
    driver_.button(1, true);
    // The frame was created at (100,100) with size 400x300, so this point lies beyond both its
    // right and its bottom edge.
    driver_.moveTo(700, 600);
    driver_.button(1, false);
    Pump();
    POINT outside = {700, 600};
    // The messages are expected in left_'s client coordinates even out here, where they exceed its
    // size.
    ScreenToClient(left_, &outside);
    std::string expect = "WM_MOUSEMOVE(50,50) WM_LBUTTONDOWN(50,50) WM_MOUSEMOVE" + Pt(outside) +
                         " WM_LBUTTONUP" + Pt(outside);
    EXPECT_EQ(Messages(seen_, left_, kMouse), expect);
}

TEST_F(Input, CaptureTakenOnPressKeepsTheDragAcrossOtherWindows) {
    // Captures on the press and lets go on the release; returning nullopt leaves the rest of the
    // handling as it was.
    leftHandle_ = [](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONDOWN)
            SetCapture(h);
        if (msg == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    MoveTo(left_, 50, 50);
    driver_.button(1, true);
    // The capture is taken by the handler, so the press has to be dispatched before the pointer
    // moves on.
    Pump();
    EXPECT_EQ(GetCapture(), left_);
    MoveTo(right_, 10, 10); // over the other child: still ours
    // Separates the two moves: both go to left_ and would otherwise merge into the later one.
    Pump();
    driver_.moveTo(5, 5); // off the frame altogether
    driver_.button(1, false);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Messages(seen_, right_, kMouse), "");
    // The same two screen points as left_ sees them; the second is above and to the left of it, so
    // its coordinates are negative.
    POINT r = At(right_, 10, 10), o{5, 5};
    ScreenToClient(left_, &r);
    ScreenToClient(left_, &o);
    // WM_CAPTURECHANGED comes last because the handler releases the capture while it is handling
    // WM_LBUTTONUP.
    EXPECT_EQ(Messages(seen_, left_, kMouse),
              "WM_MOUSEMOVE(50,50) WM_LBUTTONDOWN(50,50) WM_MOUSEMOVE" + Pt(r) + " WM_MOUSEMOVE" +
                  Pt(o) + " WM_LBUTTONUP" + Pt(o) + " WM_CAPTURECHANGED");
    // Released: the next move goes to the window under the pointer.
    seen_.clear();
    MoveTo(right_, 20, 20);
    Pump();
    EXPECT_EQ(Messages(seen_, right_, kMouse), "WM_MOUSEMOVE(20,20)");
    EXPECT_EQ(Messages(seen_, left_, kMouse), "");
}

TEST_F(Input, CaptureWithoutAButtonTakesClicksElsewhere) {
    // SetCapture returns the previous holder, so null here means there was none.
    EXPECT_EQ(SetCapture(left_), nullptr);
    MoveTo(right_, 30, 30);
    driver_.button(1, true);
    driver_.button(1, false);
    Pump();
    EXPECT_EQ(Messages(seen_, right_, kMouse), "");
    POINT p = At(right_, 30, 30);
    // right_ starts 200 pixels to the right of left_, so its (30,30) is (230,30) for left_.
    ScreenToClient(left_, &p);
    std::string at = Pt(p);
    EXPECT_EQ(Messages(seen_, left_, kMouse),
              "WM_MOUSEMOVE" + at + " WM_LBUTTONDOWN" + at + " WM_LBUTTONUP" + at);
    // Taking it away tells the old holder who has it now.
    EXPECT_EQ(SetCapture(right_), left_);
    // There is no pump before these checks: the old holder must have been told by the time
    // SetCapture returned.
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().hwnd, left_);
    EXPECT_EQ(seen_.back().message, static_cast<UINT>(WM_CAPTURECHANGED));
    EXPECT_EQ(seen_.back().lParam, reinterpret_cast<LPARAM>(right_));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, CaptureIsRecordedOnlyWhenXGrantsTheGrab) {
    HWND hidden = Create("hidden", WS_CHILD, frame_, 10, 10, 50, 50); // not viewable
    // A null result can mean either that nobody held the capture or that the call failed, so the
    // code is cleared here and checked below.
    SetLastError(0);
    EXPECT_EQ(SetCapture(hidden), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(GetLastError(), DWORD{0});
    EXPECT_EQ(SetCapture(left_), nullptr);
    // Null for a failure this time, though left_ is the holder; GetCapture below tells the two
    // apart.
    EXPECT_EQ(SetCapture(hidden), nullptr);
    EXPECT_EQ(GetCapture(), left_) << "a failed grab keeps the capture where X keeps it";
    EXPECT_TRUE(ReleaseCapture());

    Display* other = driver_.display(); // another client holds the pointer
    // X lets one client at a time grab the pointer, so while the driver holds it our own grab is
    // turned down.
    ASSERT_EQ(XGrabPointer(other, driver_.root(), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    seen_.clear();
    EXPECT_EQ(SetCapture(left_), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    XUngrabPointer(other, CurrentTime);
    // The two connections are not ordered against each other; without waiting for the server to
    // carry out the ungrab, the next grab could still be refused.
    XSync(other, False);
    EXPECT_EQ(SetCapture(left_), nullptr);
    EXPECT_EQ(GetCapture(), left_) << "granted once the pointer is free";
    EXPECT_TRUE(ReleaseCapture());
}

TEST_F(Input, DisabledWindowGetsNoInput) {
    // EnableWindow returns whether the window was disabled before, hence FALSE here and TRUE for
    // the call that enables it again.
    EXPECT_FALSE(EnableWindow(frame_, FALSE));
    EXPECT_FALSE(IsWindowEnabled(frame_));
    // The input is aimed at left_, which is itself enabled: a disabled parent has to block its
    // children too.
    MoveTo(left_, 30, 30);
    driver_.button(1, true);
    driver_.button(1, false);
    driver_.tap("a");
    // Asks for a close as a window manager does; this too must be ignored while the frame is
    // disabled.
    driver_.close(plat::x11::xwindow(frame_));
    Pump();
    EXPECT_EQ(Messages(seen_, left_, kMouse), "");
    EXPECT_EQ(Messages(seen_, left_, kKeys) + Messages(seen_, frame_, kKeys), "");
    EXPECT_EQ(Count(frame_, WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_TRUE(EnableWindow(frame_, TRUE));
    // One pixel away from the earlier point, since moving the pointer to where it already is would
    // produce no motion.
    MoveTo(left_, 31, 30);
    Pump();
    EXPECT_EQ(Messages(seen_, left_, kMouse), "WM_MOUSEMOVE(31,30)");
}

TEST_F(Input, KeysGiveCodesAndTranslateGivesCharacters) {
    MoveTo(left_, 30, 30);
    SetFocus(left_);
    Pump();
    seen_.clear();
    driver_.tap("a");
    driver_.tap("a", {"Shift_L"});
    driver_.tap("Return");
    driver_.tap("Left");
    Pump();
    // Key messages carry the key and WM_CHAR the character: "a" is key 65 both times, but gives 97
    // alone and 65 with Shift (key 16). Return gives a character as well as a key, while Left (37)
    // gives none.
    EXPECT_EQ(Messages(seen_, left_, kKeys),
              "WM_KEYDOWN(65) WM_CHAR(97) WM_KEYUP(65) "
              "WM_KEYDOWN(16) WM_KEYDOWN(65) WM_CHAR(65) WM_KEYUP(65) WM_KEYUP(16) "
              "WM_KEYDOWN(13) WM_CHAR(13) WM_KEYUP(13) WM_KEYDOWN(37) WM_KEYUP(37)");
    for (const Seen& s : seen_) {
        // Bit 31 of lParam is the transition bit, set when the key is being released.
        bool up = static_cast<std::uintptr_t>(s.lParam) & (1u << 31);
        if (s.message == WM_KEYUP) {
            EXPECT_TRUE(up);
        } else if (s.message == WM_KEYDOWN) {
            EXPECT_FALSE(up);
        }
    }
}

TEST_F(Input, AltAndF10AreSystemKeysThatAChildHandsToItsParent) {
    MoveTo(left_, 30, 30);
    SetFocus(left_);
    Pump();
    seen_.clear();
    driver_.tap("f", {"Alt_L"});
    driver_.tap("F10");
    Pump();
    // Alt (18) makes the F pressed with it (70) a system key, with its character 102 as
    // WM_SYSCHAR. F10 (121) is one without Alt and gives no character.
    std::string keys = "WM_SYSKEYDOWN(18) WM_SYSKEYDOWN(70) WM_SYSCHAR(102) WM_SYSKEYUP(70) "
                       "WM_SYSKEYUP(18) WM_SYSKEYDOWN(121) WM_SYSKEYUP(121)";
    EXPECT_EQ(Messages(seen_, left_, kKeys), keys);
    // DefWindowProc of the child passed each on to the frame (its menu lives there).
    EXPECT_EQ(Messages(seen_, frame_, kKeys), keys);
}

TEST_F(Input, MenuStripIsNonClientAndShiftsTheClientArea) {
    TraceOnly({WM_SIZE});
    plat::set_menu_bar_height(frame_, 20);
    // Read without pumping, so WM_SIZE must have been sent from within set_menu_bar_height.
    EXPECT_EQ(TakeTrace(), "frame:WM_SIZE");
    EXPECT_EQ(plat::menu_bar_height(frame_), 20);
    RECT rc;
    GetClientRect(frame_, &rc);
    // The strip is taken out of the client area, 300 - 20 = 280, while the window's outer height
    // stays 300.
    EXPECT_EQ(rc.bottom, 280);
    RECT wr;
    GetWindowRect(frame_, &wr);
    EXPECT_EQ(wr.bottom - wr.top, 300);
    // Children sit below the strip: client (0,0) of the frame is client (0,0) of left_.
    EXPECT_EQ(At(frame_, 0, 0).y, At(left_, 0, 0).y);
    EXPECT_EQ(At(frame_, 0, 0).y, wr.top + 20);
    Pump();
    seen_.clear();
    // 10 pixels below the top edge is inside the 20 pixel strip, so this click is the frame's
    // non-client input and not a client click.
    driver_.click(wr.left + 15, wr.top + 10);
    MoveTo(left_, 5, 5);
    driver_.button(1, true);
    driver_.button(1, false);
    Pump();
    // The pointer's way into the strip must not show up as a client WM_MOUSEMOVE of the frame.
    EXPECT_EQ(Messages(seen_, frame_, kMouse), "WM_NCLBUTTONDOWN WM_NCLBUTTONUP");
    for (const Seen& s : seen_)
        if (s.message == WM_NCLBUTTONDOWN) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(HTMENU));
            EXPECT_EQ(GET_X_LPARAM(s.lParam), wr.left + 15); // screen coordinates
            EXPECT_EQ(GET_Y_LPARAM(s.lParam), wr.top + 10);
        }
    EXPECT_EQ(Messages(seen_, left_, kMouse),
              "WM_MOUSEMOVE(5,5) WM_LBUTTONDOWN(5,5) WM_LBUTTONUP(5,5)");
}

// The records a backend hands over, without X: a top-level surface's pixels
// include its strip (a child's surface is its client area), what is held is
// reported before the event and the message has it after, screen pixels only
// for the strip. What the Wayland backend relies on.
TEST_F(Input, RecordsAloneGiveTheMessages) {
    plat::set_menu_bar_height(frame_, 20);
    Pump();
    RECT wr;
    GetWindowRect(frame_, &wr);
    struct Case {
        // Points to the fixture's member, which is read when the case runs.
        HWND* window;
        plat::InputEvent::Kind kind;
        plat::PointerInput pointer;
        HWND* expectWindow;
        UINT message;
        WPARAM wParam;
        POINT at; // client pixels, or screen pixels in the strip
    };
    // A press adds its button to what was held: 0 becomes MK_LBUTTON. A release takes it away:
    // left and Ctrl held before leave MK_CONTROL. On the frame, y = 10 lies within the strip's 20
    // pixels, so wParam is HTMENU and the position comes from the screen pair; the child cases
    // leave that pair at 0 because their messages do not use it.
    const Case cases[] = {
        {&left_,
         plat::InputEvent::kMotion,
         {false, 0, 5, 5, 0, 0, plat::kShiftHeld},
         &left_,
         WM_MOUSEMOVE,
         MK_SHIFT,
         {5, 5}},
        {&left_,
         plat::InputEvent::kButton,
         {true, plat::kLeftButton, 5, 5, 0, 0, 0},
         &left_,
         WM_LBUTTONDOWN,
         MK_LBUTTON,
         {5, 5}},
        {&left_,
         plat::InputEvent::kButton,
         {false, plat::kLeftButton, 5, 5, 0, 0, plat::kLeftHeld | plat::kCtrlHeld},
         &left_,
         WM_LBUTTONUP,
         MK_CONTROL,
         {5, 5}},
        {&right_,
         plat::InputEvent::kButton,
         {true, plat::kRightButton, 7, 8, 0, 0, 0},
         &right_,
         WM_RBUTTONDOWN,
         MK_RBUTTON,
         {7, 8}},
        {&right_,
         plat::InputEvent::kButton,
         {false, plat::kRightButton, 7, 8, 0, 0, plat::kRightHeld},
         &right_,
         WM_RBUTTONUP,
         0,
         {7, 8}},
        {&frame_,
         plat::InputEvent::kButton,
         {true, plat::kLeftButton, 15, 10, static_cast<int>(wr.left) + 15,
          static_cast<int>(wr.top) + 10, 0},
         &frame_,
         WM_NCLBUTTONDOWN,
         HTMENU,
         {wr.left + 15, wr.top + 10}},
        {&frame_,
         plat::InputEvent::kButton,
         {false, plat::kLeftButton, 15, 10, static_cast<int>(wr.left) + 15,
          static_cast<int>(wr.top) + 10, plat::kLeftHeld},
         &frame_,
         WM_NCLBUTTONUP,
         HTMENU,
         {wr.left + 15, wr.top + 10}},
    };
    for (const Case& c : cases) {
        seen_.clear();
        plat::InputEvent record;
        record.kind = c.kind;
        record.window = *c.window;
        record.pointer = c.pointer;
        // Enters the core directly, where a backend would; the pump after it delivers the
        // resulting message to the window.
        plat::core::handle_input(record);
        Pump();
        std::vector<Seen> got;
        // Keeps unrelated messages, such as a paint, from upsetting the count.
        for (const Seen& s : seen_)
            if (kMouse.count(s.message))
                got.push_back(s);
        // Each record must give exactly one mouse message. Stopping here on a mismatch also keeps
        // got[0] from being read when nothing came.
        ASSERT_EQ(got.size(), 1u) << MessageName(c.message);
        EXPECT_EQ(got[0].hwnd, *c.expectWindow) << MessageName(c.message);
        EXPECT_EQ(got[0].message, c.message);
        EXPECT_EQ(got[0].wParam, c.wParam) << MessageName(c.message);
        EXPECT_EQ(GET_X_LPARAM(got[0].lParam), c.at.x) << MessageName(c.message);
        EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), c.at.y) << MessageName(c.message);
    }
}

} // namespace
} // namespace coretest
