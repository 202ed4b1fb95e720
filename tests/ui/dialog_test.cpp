// SPDX-License-Identifier: MIT
// Modal dialogs from templates: the About box of the program's resources runs
// modally over its owner, ends by OK, Enter, Escape and the close box, shows
// icon 128 in its icon control, keeps the owner's events flowing while the
// owner takes no input, and hands the keys straight back to the owner.
// Every run has a watchdog.
#include "ui_fixture.h"

#include "Resource.h"
#include "internal.h"
#include "ui/ui.h"
#include "x11/x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

namespace uitest {
namespace {

// Runs modal dialogs on the test's own thread while a second thread plays the user through X.
// RunAbout points g_seen at the test's Seen record and blocks in DialogBoxParam; AboutProc fills
// in the control positions at WM_INITDIALOG and the state of owner and focus at WM_COMMAND. The
// script uses those positions to aim clicks and grabs, and must end the dialog itself. Most
// results are checked after the modal call has returned. Other tests run small templates through
// run_dialog or check the placement arithmetic without a window.
constexpr char kAboutTitle[] = "About Vantric4";

// What the About box's procedure saw; offsets are from the dialog's corner.
struct Seen {
    HWND dialog = nullptr;
    HWND ok = nullptr;
    HWND owner = nullptr;
    // Atomic because the dialog procedure writes them on the test's thread and the script reads
    // them on its own. The plain fields are read after the dialog has ended.
    std::atomic<int> okX{0}, okY{0}, okW{0}, okH{0}, iconX{0}, iconY{0};
    std::vector<int> commands;
    // Starts as true, the wrong answer for a modal run, so a dialog that ends without a WM_COMMAND
    // fails the check.
    bool ownerEnabledAtEnd = true;
    HWND focusAtEnd = nullptr;
    int ownerPaintsAtEnd = 0;
    // Set only by a test that wants the owner's paint count; null leaves ownerPaintsAtEnd at 0.
    const Owner* ownerRecord = nullptr;
};
// AboutProc has no other way to reach the test's record. It must point to a live Seen before the
// dialog starts, since the procedure dereferences it at each message.
Seen* g_seen = nullptr;

INT_PTR AboutProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    Seen& s = *g_seen;
    if (msg == WM_INITDIALOG) {
        s.dialog = dlg;
        s.ok = GetDlgItem(dlg, IDOK);
        RECT d{}, ok{}, icon{};
        // These rectangles are in screen coordinates. Taking off the dialog's corner gives offsets
        // that stay right when the dialog is moved later.
        GetWindowRect(dlg, &d);
        GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
        GetWindowRect(GetDlgItem(dlg, IDC_STATIC), &icon);
        s.okX = ok.left - d.left;
        s.okY = ok.top - d.top;
        s.okW = ok.right - ok.left;
        s.okH = ok.bottom - ok.top;
        s.iconX = icon.left - d.left;
        s.iconY = icon.top - d.top;
        // TRUE leaves the initial focus to the dialog code, which puts it on the default button.
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        s.commands.push_back(LOWORD(wParam));
        // Sampled while the dialog still runs, because the owner is enabled again by the time
        // DialogBoxParam returns. Without an owner the value counts as enabled.
        s.ownerEnabledAtEnd = s.owner ? IsWindowEnabled(s.owner) : TRUE;
        s.focusAtEnd = GetFocus();
        if (s.ownerRecord)
            s.ownerPaintsAtEnd = s.ownerRecord->count(WM_PAINT);
    }
    return FALSE; // the defaults end the dialog
}

using Script = std::function<void(testsupport::XDriver&, ::Window)>;

// Runs the About box while `script` drives it from a second thread.
INT_PTR RunAbout(Seen& seen, HWND owner, const Script& script) {
    // Set before the dialog exists, since WM_INITDIALOG already writes through it.
    g_seen = &seen;
    seen.owner = owner;
    // Declared before the driver, so it is destroyed after it and still covers the script's last
    // steps.
    Watchdog dog(std::chrono::seconds(30), "the About box");
    Driver driver([&](testsupport::XDriver& x) {
        // If the dialog does not appear, the script is skipped and nothing here sends the key that
        // would end it.
        if (auto win = WaitForDialog(x, kAboutTitle))
            script(x, *win);
    });
    return DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_ABOUTBOX), owner, AboutProc,
                          0);
}

// Counts the times the X focus falls back to the root window, as it does when
// the window holding it goes: a window manager then picks a window itself,
// whenever it gets to run, and may take the keys from the one we gave them to.
class RootFocusWatch {
public:
    // A connection of its own, so selecting events on the root and taking them from the queue does
    // not disturb the layer's connection.
    RootFocusWatch() : d_(XOpenDisplay(std::getenv("DISPLAY"))) {
        if (!d_)
            return;
        XSelectInput(d_, DefaultRootWindow(d_), FocusChangeMask);
        XSync(d_, False);
    }
    ~RootFocusWatch() {
        if (d_)
            XCloseDisplay(d_);
    }
    RootFocusWatch(const RootFocusWatch&) = delete;
    RootFocusWatch& operator=(const RootFocusWatch&) = delete;
    // Falls since the last call, up to what the layer has asked of the server.
    int falls() {
        // The order matters: the layer's requests are carried out first, and the second sync then
        // brings the focus events they caused into this queue.
        XSync(plat::x11::display(), False);
        XSync(d_, False);
        int n = 0;
        XEvent e;
        // NotifyInferior means that the focus came up to the root from a window below it. Other
        // details are taken off the queue but not counted, and the next call starts from an empty
        // queue.
        while (XCheckTypedWindowEvent(d_, DefaultRootWindow(d_), FocusIn, &e))
            n += e.xfocus.detail == NotifyInferior;
        return n;
    }

private:
    Display* d_;
};

// A window manager as the dialog sees one: it offers to tell frames before
// mapping (_NET_REQUEST_FRAME_EXTENTS), but the test tells them when it likes.
class PretendWm {
public:
    PretendWm() : d_(XOpenDisplay(std::getenv("DISPLAY"))) {
        if (!d_)
            return;
        ::Window root = DefaultRootWindow(d_);
        // A one-pixel window that is not mapped; it exists so that the root property can name a
        // live window.
        check_ = XCreateSimpleWindow(d_, root, -10, -10, 1, 1, 0, 0, 0);
        // Format 32 data is passed to Xlib as an array of long-sized items, which a Window is,
        // even where long has 64 bits.
        XChangeProperty(d_, root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&check_), 1);
        // The list holds just this one feature, so the layer has no reason to expect others.
        Atom offered = atom("_NET_REQUEST_FRAME_EXTENTS");
        XChangeProperty(d_, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&offered), 1);
        // The properties have to be on the server before the dialog looks for them over another
        // connection.
        XSync(d_, False);
    }
    ~PretendWm() {
        if (!d_)
            return;
        // The X server is shared by the tests, so a property left behind would make later dialogs
        // wait on a window manager that is gone. The properties go before the window they name.
        XDeleteProperty(d_, DefaultRootWindow(d_), atom("_NET_SUPPORTING_WM_CHECK"));
        XDeleteProperty(d_, DefaultRootWindow(d_), atom("_NET_SUPPORTED"));
        XDestroyWindow(d_, check_);
        XCloseDisplay(d_);
    }
    PretendWm(const PretendWm&) = delete;
    PretendWm& operator=(const PretendWm&) = delete;

private:
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }
    Display* d_;
    ::Window check_ = 0;
};

// With the dialog at 300, 200 and a 50 by 14 button at offset 120, 60, the click goes to 300 + 120
// + 25 = 445 and 200 + 60 + 7 = 267. Usable once WM_INITDIALOG has filled in the offsets.
POINT OkCentre(testsupport::XDriver& x, ::Window dlg, const Seen& s) {
    testsupport::XRect g = x.geometry(dlg);
    return {g.x + s.okX + s.okW / 2, g.y + s.okY + s.okH / 2};
}

TEST(Dialog, AboutBoxEndsByOkEnterEscapeAndTheCloseBox) {
    struct Way {
        const char* name;
        std::function<void(testsupport::XDriver&, ::Window, const Seen&)> act;
        // Both what the modal call returns and the one command id the procedure is expected to
        // see.
        INT_PTR result;
    };
    const Way ways[] = {
        {"OK clicked",
         [](testsupport::XDriver& x, ::Window w, const Seen& s) {
             POINT p = OkCentre(x, w, s);
             x.click(p.x, p.y);
         },
         IDOK},
        {"Enter", [](testsupport::XDriver& x, ::Window, const Seen&) { x.tap("Return"); }, IDOK},
        {"Escape", [](testsupport::XDriver& x, ::Window, const Seen&) { x.tap("Escape"); },
         IDCANCEL},
        {"close box", [](testsupport::XDriver& x, ::Window w, const Seen&) { x.close(w); },
         IDCANCEL},
        {"Alt+F4", [](testsupport::XDriver& x, ::Window, const Seen&) { x.tap("F4", {"Alt_L"}); },
         IDCANCEL},
    };
    // Shared by all the ways, so each run also depends on the one before having given the owner
    // back enabled and focused.
    Owner owner;
    RootFocusWatch watch;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Seen seen;
        // Throws away falls from before this run, so the check after it counts this dialog alone.
        watch.falls();
        INT_PTR result = RunAbout(
            seen, owner.hwnd(), [&](testsupport::XDriver& x, ::Window w) { way.act(x, w, seen); });
        // Destroying the box while it still held the focus would send the focus to the root first
        // and count as a fall.
        EXPECT_EQ(watch.falls(), 0) << "the keys go to the owner before the box goes";
        EXPECT_EQ(result, way.result);
        // Exactly one command: a way of closing that reported twice, or as another id, fails here.
        EXPECT_EQ(seen.commands, std::vector<int>{static_cast<int>(way.result)});
        EXPECT_EQ(seen.focusAtEnd, seen.ok) << "the focus starts on the default button";
        EXPECT_FALSE(seen.ownerEnabledAtEnd) << "the owner is disabled while the dialog runs";
        EXPECT_FALSE(IsWindow(seen.dialog));
        EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
        EXPECT_EQ(GetFocus(), owner.hwnd());
        // Handles the events left over from this dialog before the next one opens.
        Pump();
    }
}

// A busy window manager tells the box's frame only after the box is shown:
// the box then moves so that its frame is centred on the owner after all.
TEST(Dialog, FrameToldLateStillCentresTheBox) {
    Owner owner(200, 150, 600, 400);
    // Has to be there before the dialog is created, so that the dialog finds a window manager
    // offering frame extents.
    PretendWm wm;
    Seen seen;
    // The top is much larger than the bottom on purpose: centring the frame puts the box (30 - 4)
    // / 2 = 13 pixels lower than centring the box alone, well beyond the tolerance of 1.
    constexpr long kLeft = 4, kRight = 4, kTop = 30, kBottom = 4;
    std::atomic<bool> centred{false};
    RunAbout(seen, owner.hwnd(), [&](testsupport::XDriver& x, ::Window w) {
        // The property's order is left, right, top, bottom, and format 32 wants longs.
        long extents[] = {kLeft, kRight, kTop, kBottom};
        XChangeProperty(x.display(), w, XInternAtom(x.display(), "_NET_FRAME_EXTENTS", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(extents),
                        4);
        XSync(x.display(), False);
        centred = x.waitFor([&] {
            testsupport::XRect g = x.geometry(w);
            // Rebuilds the frame around the box: its left edge is kLeft before the box, and its
            // width adds both sides. The owner at 200, 150 of size 600 by 400 has its centre at
            // 500, 350.
            double cx = g.x - kLeft + (g.width + kLeft + kRight) / 2.0;
            double cy = g.y - kTop + (g.height + kTop + kBottom) / 2.0;
            // One pixel of slack, because a frame of odd size cannot be centred exactly on whole
            // pixels.
            return std::abs(cx - 500) <= 1 && std::abs(cy - 350) <= 1;
        });
        x.tap("Escape");
    });
    EXPECT_TRUE(centred) << "the frame centred on the owner's (500, 350)";
}

TEST(Dialog, TabKeepsTheFocusOnTheOnlyTabStop) {
    Owner owner;
    Seen seen;
    INT_PTR result = RunAbout(seen, owner.hwnd(), [](testsupport::XDriver& x, ::Window) {
        x.tap("Tab"); // the only tab stop: the focus stays on OK
        x.tap("space");
    });
    // Space presses the button that has the focus, so IDOK shows that Tab did not take the focus
    // off OK.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen.commands, std::vector<int>{IDOK});
}

// The owner takes no input (clicks, keys, close box) while the dialog runs,
// yet repaints and answers pings; the dialog is a fixed-size, transient,
// modal dialog centred on its owner.
TEST(Dialog, OwnerBlockedWhileItsEventsFlow) {
    Owner owner(200, 150, 600, 400);
    ::Window ownerX = owner.xwin();
    Seen seen;
    // Has AboutProc note the owner's paint count while the dialog is still running.
    seen.ownerRecord = &owner;
    std::atomic<bool> answered{false};
    std::atomic<long> transientFor{0};
    std::atomic<bool> isDialogType{false}, isModal{false}, fixedSize{false}, centred{false};
    INT_PTR result = RunAbout(seen, owner.hwnd(), [&](testsupport::XDriver& x, ::Window dlg) {
        Display* d = x.display();
        testsupport::XRect o = x.geometry(ownerX), g = x.geometry(dlg);
        // A click and a close request that the disabled owner must not see; the counts checked at
        // the end stay 0.
        x.click(o.x + 20, o.y + o.height - 20);
        x.close(ownerX);
        // Taken before the exposure, so that the wait further down can tell a new paint from
        // earlier ones.
        int paints = Owner::paintsOfAll();
        // A width and height of 0 reach to the window's far edges, and the last argument asks for
        // Expose events.
        XClearArea(d, ownerX, 0, 0, 0, 0, True); // an exposure: the owner must repaint
        // A ping to the owner, answered to the root window.
        ::Window root = DefaultRootWindow(d);
        // Selected before the ping is sent, otherwise the answer could pass before anyone listens.
        // Answers go to the root as substructure events.
        XSelectInput(d, root, SubstructureNotifyMask);
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = ownerX;
        ping.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
        // The timestamp field, which the answer has to carry back; the loop below knows its own
        // ping by this value.
        ping.xclient.data.l[1] = 777;
        ping.xclient.data.l[2] = static_cast<long>(ownerX);
        // With no event mask the message goes to the client that created the window, here the
        // layer.
        XSendEvent(d, ownerX, False, NoEventMask, &ping);
        XSync(d, False);
        answered = testsupport::XDriver::waitUntil(
            [&] {
                XEvent e;
                // Other client messages to the root are taken off the queue and skipped until the
                // one with 777 turns up.
                while (XCheckTypedWindowEvent(d, root, ClientMessage, &e))
                    if (e.xclient.data.l[1] == 777)
                        return true;
                return false;
            },
            std::chrono::seconds(5));
        // A missing property becomes 0, which cannot equal the owner's window id.
        transientFor = static_cast<long>(x.windowProperty(dlg, "WM_TRANSIENT_FOR").value_or(0));
        auto types = x.cardinals(dlg, "_NET_WM_WINDOW_TYPE");
        isDialogType = types.size() == 1 && static_cast<Atom>(types[0]) ==
                                                XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        auto states = x.cardinals(dlg, "_NET_WM_STATE");
        isModal = std::find(states.begin(), states.end(),
                            static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MODAL", False))) !=
                  states.end();
        XSizeHints hints{};
        long supplied = 0;
        // Equal minimum and maximum sizes are how a window tells the window manager that it cannot
        // be resized. The hints are looked at only if the call succeeded and both flags are set.
        fixedSize = XGetWMNormalHints(d, dlg, &hints, &supplied) && (hints.flags & PMinSize) &&
                    (hints.flags & PMaxSize) && hints.min_width == g.width &&
                    hints.max_width == g.width && hints.min_height == g.height &&
                    hints.max_height == g.height;
        POINT oc = Centre(o), dc = Centre(g);
        centred = std::abs(oc.x - dc.x) <= 1 && std::abs(oc.y - dc.y) <= 1;
        // Waits for the repaint before pressing Enter, because the paint count is noted when the
        // command arrives.
        testsupport::XDriver::waitUntil([&] { return Owner::paintsOfAll() > paints; });
        x.tap("Return");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(owner.count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(owner.count(WM_LBUTTONUP), 0);
    EXPECT_EQ(owner.count(WM_CLOSE), 0);
    EXPECT_EQ(owner.count(WM_KEYDOWN), 0);
    EXPECT_GE(seen.ownerPaintsAtEnd, 1) << "the owner repaints during the modal loop";
    EXPECT_TRUE(answered) << "pings are answered during the modal loop";
    EXPECT_EQ(transientFor.load(), static_cast<long>(ownerX));
    EXPECT_TRUE(isDialogType);
    EXPECT_TRUE(isModal);
    EXPECT_TRUE(fixedSize);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(IsWindow(owner.hwnd()));
}

// Icon 128, blended over the dialog's face, at the icon control's place; the
// face and the default button's edge show which look is on.
TEST(Dialog, IconControlShowsIcon128InEitherLook) {
    res::IconGroup group;
    ASSERT_TRUE(res::load_icon_group(IDR_MAINFRAME, &group));
    ASSERT_FALSE(group.images.empty());
    const res::IconImage& big = group.images[0];
    // The script grabs a 32 by 32 square, and the comparison by index holds only if the icon's
    // rows have that same width.
    ASSERT_EQ(big.width, 32);
    for (bool look3d : {true, false}) {
        SCOPED_TRACE(look3d ? "3D look" : "flat look");
        Enable3dLook(look3d);
        // The flat look gives dialogs the window colour, so the colour the icon is blended with
        // changes along with the look.
        COLORREF face = GetSysColor(look3d ? COLOR_BTNFACE : COLOR_WINDOW);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t argb : big.argb) {
            std::uint32_t a = argb >> 24;
            auto mix = [&](std::uint32_t over, std::uint32_t under) {
                // Alpha blending rounded to the nearest value: alpha 255 gives `over` and alpha 0
                // gives `under`. With over 200, under 100 and alpha 201 the exact result is 178.8,
                // and (40200 + 5400 + 127) / 255 gives 179.
                return (over * a + under * (255 - a) + 127) / 255;
            };
            // A COLORREF keeps red in its low byte, while the grabbed pixels have it in the high
            // one, so the channels are taken apart and put together again. Each blend is at most
            // 255 and stays in its own byte.
            expected.push_back(mix((argb >> 16) & 0xFF, GetRValue(face)) << 16 |
                               mix((argb >> 8) & 0xFF, GetGValue(face)) << 8 |
                               mix(argb & 0xFF, GetBValue(face)));
        }
        Owner owner;
        Seen seen;
        // Starts at -1, so a script that never ran is not taken for a perfect match.
        std::atomic<int> mismatches{-1};
        std::atomic<std::uint32_t> background{0}, buttonEdge{0};
        RunAbout(seen, owner.hwnd(), [&](testsupport::XDriver& x, ::Window dlg) {
            testsupport::XRect g = x.geometry(dlg);
            auto shown = x.grab({g.x + seen.iconX, g.y + seen.iconY, 32, 32});
            int bad = 0;
            // Pixels missing from a short grab count as wrong, and the bounds test comes first so
            // that nothing is read past the end.
            for (size_t i = 0; i < expected.size(); ++i)
                bad += i >= shown.size() || shown[i] != expected[i];
            mismatches = bad;
            background = x.pixel(g.x + 2, g.y + 2);
            // One pixel inside the button's corner, where the 3D look has a white highlight and
            // the flat look a black line.
            buttonEdge = x.pixel(g.x + seen.okX + 1, g.y + seen.okY + 1);
            x.tap("Return");
        });
        EXPECT_EQ(mismatches.load(), 0);
        EXPECT_EQ(background.load(), Rgb(face));
        EXPECT_EQ(buttonEdge.load(), look3d ? 0xFFFFFFu : 0x000000u);
    }
    // The look is a setting for the whole program, so the 3D one is put back for the tests that
    // follow.
    Enable3dLook(TRUE);
}

// Tab and Shift+Tab over the WS_TABSTOP controls only, Enter on the focused
// push button, Space on it, in a template made here.
TEST(Dialog, TabMovesOverTabStopsAndEnterPressesTheFocusedButton) {
    res::Dialog t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = "Tab order";
    t.cx = 200;
    t.cy = 40;
    // The class is given by number, where the broken template further down gives a name. Each
    // button is 50 wide and starts 60 after the last, which leaves gaps of 10.
    auto button = [](WORD id, DWORD style, short x) {
        res::DialogItem b;
        b.style = WS_CHILD | WS_VISIBLE | style;
        b.x = x;
        b.y = 10;
        b.cx = 50;
        b.cy = 14;
        b.id = id;
        b.windowClass.id = 0x0080;
        b.title.name = "B" + std::to_string(id);
        return b;
    };
    // The middle button has no tab stop, and the last is the default button, where the focus
    // starts.
    t.items = {button(10, WS_TABSTOP, 10), button(11, 0, 70),
               button(12, WS_TABSTOP | BS_DEFPUSHBUTTON, 130)};
    using Key = std::pair<const char*, std::vector<const char*>>;
    // From button 12, one Tab goes round to 10 and a second skips 11 and returns to 12. With only
    // two stops, Shift+Tab from 12 also lands on 10.
    const Key tab{"Tab", {}}, backTab{"Tab", {"Shift_L"}}, enter{"Return", {}}, space{"space", {}};
    struct Case {
        const char* name;
        std::vector<Key> keys;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter at once: the default button", {enter}, 12},
        {"Tab skips the button without a tab stop", {tab, enter}, 10},
        {"Tab goes round", {tab, tab, enter}, 12},
        {"Shift+Tab goes back", {backTab, enter}, 10},
        {"Tab then Shift+Tab", {tab, backTab, enter}, 12},
        {"Space presses the focused button", {tab, space}, 10},
    };
    DLGPROC proc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        // Ending with the button's own id lets the result tell which button was pressed. Other
        // commands are left to the defaults.
        if (msg == WM_COMMAND && LOWORD(wParam) >= 10 && LOWORD(wParam) <= 12) {
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    Owner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watchdog dog(std::chrono::seconds(30), c.name);
        Driver driver([&](testsupport::XDriver& x) {
            if (!WaitForDialog(x, "Tab order"))
                return;
            // The keys go one after another to whichever control has the focus, so the last one,
            // Enter or Space, ends the dialog.
            for (const Key& k : c.keys)
                x.tap(k.first, k.second);
        });
        EXPECT_EQ(plat::ui::run_dialog(t, owner.hwnd(), proc, 0), c.result);
    }
}

TEST(Dialog, EndDialogDuringInitEndsBeforeItShows) {
    Owner owner;
    // Static, because a lambda with captures does not convert to a DLGPROC.
    static HWND dialog = nullptr;
    static int staticId = 0, okId = 0;
    // Starts as a value that is not null, so the null checked below must have come from
    // GetDlgItem.
    static HWND missing = reinterpret_cast<HWND>(1);
    static DWORD missingError = 0;
    DLGPROC proc = [](HWND dlg, UINT msg, WPARAM, LPARAM param) -> INT_PTR {
        if (msg != WM_INITDIALOG)
            return FALSE;
        dialog = dlg;
        staticId = GetDlgCtrlID(GetDlgItem(dlg, IDC_STATIC));
        okId = GetDlgCtrlID(GetDlgItem(dlg, IDOK));
        // Cleared first, so the code read afterwards comes from the failed lookup and not from an
        // earlier call.
        SetLastError(0);
        missing = GetDlgItem(dlg, 4242);
        missingError = GetLastError();
        // Ends with the value passed to DialogBoxParam, so getting 55 back shows that both the
        // parameter and the result travel through.
        EndDialog(dlg, param);
        return TRUE;
    };
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_ABOUTBOX), owner.hwnd(), proc, 55), 55);
    // Nobody sends this dialog any input, so a modal loop that started anyway would not return by
    // itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(IsWindow(dialog));
    // IDC_STATIC is -1, which comes back from a 16-bit field as 65535.
    EXPECT_EQ(staticId, 0xFFFF) << "template ids are 16 bits";
    EXPECT_EQ(okId, IDOK);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(missingError, DWORD{ERROR_CONTROL_ID_NOT_FOUND});
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
}

TEST(Dialog, FailuresGiveMinusOneAndACode) {
    Owner owner;
    struct Case {
        const char* name;
        LPCSTR templateName;
        HWND owner;
        DWORD error;
    };
    // Created and destroyed at once, to have a handle that was real but no longer names a window.
    HWND gone = CreateWindowEx(0, OwnerClass(), "gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // A leading # marks a decimal number written as text, and the x after the digits keeps "#12x"
    // from being one.
    const Case cases[] = {
        {"no such template", MAKEINTRESOURCE(999), owner.hwnd(), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a name, not a number", "ABOUT", owner.hwnd(), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a bad number", "#12x", owner.hwnd(), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a destroyed owner", MAKEINTRESOURCE(IDD_ABOUTBOX), gone, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the code of the case before from standing in for one that this call did not set.
        SetLastError(0);
        EXPECT_EQ(DialogBoxParam(nullptr, c.templateName, c.owner, nullptr, 0), -1);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A control class that does not exist fails the dialog and leaves no window.
    res::Dialog t;
    t.caption = "Broken";
    t.cx = t.cy = 50;
    // Only the class name is set. No such class is registered, so creating this control fails
    // after the template itself was accepted.
    res::DialogItem edit;
    edit.windowClass.name = "NoSuchClass";
    t.items = {edit};
    SetLastError(0);
    EXPECT_EQ(plat::ui::run_dialog(t, owner.hwnd(), nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_CANNOT_FIND_WND_CLASS});
    // A failed dialog must not leave its owner disabled, or the program would take no more input.
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
    EXPECT_FALSE(EndDialog(owner.hwnd(), 1)) << "not a dialog";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_WINDOW_HANDLE});
    EXPECT_EQ(GetDlgCtrlID(owner.hwnd()), 0) << "a top-level window has no id";
}

// A dialog's frame: centred on the owner's frame and kept on the work area; a
// frame larger than the work area keeps its default button on it.
TEST(Dialog, FramePlacement) {
    struct Case {
        const char* what;
        RECT around;
        SIZE frame;
        RECT area;
        // The button's rectangle counted from the frame's corner; when empty, a null pointer is
        // passed.
        std::optional<RECT> keep;
        POINT expected;
    };
    const RECT screen{0, 0, 1024, 768}, tiny{0, 0, 320, 240};
    // Plain centring: an owner spanning 100..500 by 100..400 has its centre at 300, 250, and half
    // of 200 by 100 off that gives 200, 200. Off the bottom right, 1000, 750 is pulled back to
    // 1024 - 200 = 824 and 768 - 100 = 668. The 411 wide frame starts at 0 and moves left by 400 -
    // 320 = 80 to show its button. The 300 high one starts at 20, where the button would end at
    // 300, so it moves up 60 to -40.
    const Case cases[] = {
        {"centred on the owner", {100, 100, 500, 400}, {200, 100}, screen, {}, {200, 200}},
        {"owner half off the left edge", {-300, 0, 100, 200}, {200, 100}, screen, {}, {0, 50}},
        {"owner off the bottom right", {900, 700, 1300, 900}, {200, 100}, screen, {}, {824, 668}},
        {"on a panel's work area", {0, 0, 200, 100}, {200, 100}, {0, 30, 1024, 768}, {}, {0, 30}},
        {"wider than the screen, button right",
         {0, 0, 320, 240},
         {411, 150},
         tiny,
         RECT{330, 120, 400, 140},
         {-80, 45}},
        {"wider than the screen, button in reach",
         {0, 0, 320, 240},
         {411, 150},
         tiny,
         RECT{10, 120, 60, 140},
         {0, 45}},
        {"taller than the work area, button below",
         {0, 0, 320, 240},
         {200, 300},
         {0, 20, 320, 240},
         RECT{70, 260, 130, 280},
         {60, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        POINT at = plat::ui::place_frame(c.around, c.frame, c.area, c.keep ? &*c.keep : nullptr);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

} // namespace
} // namespace uitest
