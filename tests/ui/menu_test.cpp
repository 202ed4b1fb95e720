// SPDX-License-Identifier: MIT
// The menu bar from menu 128 of the program's resources, worked with real
// XTest clicks and keys while the test thread pumps messages: the right
// command ids reach the frame, the popup closes, and nothing the menu uses
// reaches the view.
#include "ui_fixture.h"

#include "Resource.h"
#include "internal.h"
#include "x11/x11.h"
#include "ui/ui.h"

#include <X11/Xutil.h>

namespace uitest {
namespace {

// Filled by the window procedures while this thread pumps, and emptied by each new MenuFrame, so a
// test sees only what came after its own frame was set up.
std::vector<int> g_commands;
std::vector<std::pair<UINT, WPARAM>> g_viewKeys;
std::vector<UINT> g_viewOther; // mouse and capture messages of the view

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<std::pair<UINT, LPARAM>> g_viewMoves; // moves and capture changes, in order

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The lParam of WM_CAPTURECHANGED is a window handle that differs from run to run, so 0 is
    // stored in its place and a test can compare the whole log with fixed values.
    if (msg == WM_MOUSEMOVE || msg == WM_CAPTURECHANGED)
        g_viewMoves.push_back({msg, msg == WM_MOUSEMOVE ? lParam : 0});
    // The range runs over the plain and the Alt (WM_SYS...) forms of key down, key up and
    // character messages, so a key leaking in either form is logged.
    if (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR)
        g_viewKeys.push_back({msg, wParam});
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_CAPTURECHANGED)
        g_viewOther.push_back(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A frame with menu 128 given at creation, and a view filling its client area.
class MenuFrame {
public:
    MenuFrame() {
        // A class name can be registered only once per process, while every test and case builds a
        // new MenuFrame. The static initializer runs on the first one alone.
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = FrameProc;
            wc.lpszClassName = "UiTestFrame";
            wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
            RegisterClass(&wc);
            wc.lpfnWndProc = ViewProc;
            wc.lpszClassName = "UiTestView";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
        EXPECT_NE(menu, nullptr);
        // The tests rely on these numbers: the outer height of 300 is shared between the menu bar
        // and the client area, and points outside the frame are computed from its place and size.
        frame = CreateWindowEx(0, "UiTestFrame", "Menu test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                               100, 500, 300, nullptr, menu, nullptr, nullptr);
        RECT r{};
        GetClientRect(frame, &r);
        // For a WS_CHILD window the menu parameter carries the child's id, not a menu.
        view = CreateWindowEx(0, "UiTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom,
                              frame, reinterpret_cast<HMENU>(std::uintptr_t{0xE900}), nullptr,
                              nullptr);
        // With the focus on the view, a key the menu fails to take lands in ViewProc and is
        // logged.
        SetFocus(view);
        Pump();
        titles = plat::ui::bar_titles(frame);
        // Needs at least one title with at least one item. The height of this first item then
        // serves for all rows in Places::item.
        itemHeight = plat::ui::popup_item_height(*titles[0].item->children.data());
        // Cleared last, after the pump, so that messages from creating and focusing the windows
        // don't count as test results.
        g_commands.clear();
        g_viewKeys.clear();
        g_viewOther.clear();
        g_viewMoves.clear();
    }
    ~MenuFrame() {
        // A test may already have destroyed the frame itself. The menu isn't destroyed here
        // because it goes with the window that owns it.
        if (IsWindow(frame))
            DestroyWindow(frame);
        Pump();
    }
    HWND frame = nullptr, view = nullptr;
    HMENU menu = nullptr;
    std::vector<plat::ui::BarTitle> titles;
    int itemHeight = 0;
};

// The open popup: our only override-redirect window on the screen.
std::optional<testsupport::XRect> FindPopup(testsupport::XDriver& x) {
    for (::Window w : x.children(x.root())) {
        XWindowAttributes a{};
        // A window whose attributes can't be read, for instance because it has just gone, is
        // skipped.
        if (XGetWindowAttributes(x.display(), w, &a) && a.override_redirect)
            return x.geometry(w);
    }
    return std::nullopt;
}

// Polls for up to five seconds and returns what the last look found. The meaning of the result
// depends on `open`: when waiting for a popup, nullopt means it never came; when waiting for it to
// go, nullopt means success and a value means it is still there.
std::optional<testsupport::XRect> WaitPopup(testsupport::XDriver& x, bool open) {
    std::optional<testsupport::XRect> found;
    x.waitFor(
        [&] {
            found = FindPopup(x);
            return found.has_value() == open;
        },
        std::chrono::seconds(5));
    return found;
}

// Runs `script` on the driver thread while this thread pumps messages.
void RunWhilePumping(const std::function<void(testsupport::XDriver&)>& script) {
    Watchdog dog(std::chrono::seconds(30), "a menu script");
    std::atomic<bool> done{false};
    {
        Driver driver([&](testsupport::XDriver& x) {
            script(x);
            done = true;
        });
        // The menu lives on this thread, so it opens, moves and closes only while this loop runs.
        // A script that waits for the popup depends on it.
        while (!done)
            Pump();
    }
    Pump();
}

// Where things are on the screen, for the driver thread.
struct Places {
    testsupport::XRect frame;
    std::vector<POINT> titles; // centres
    int itemHeight;
    // The centre of a row, counted from 0, in screen coordinates. With rows 20 high, row 2 is
    // clicked at 2 * 20 + 20 / 2 = 50 pixels below the popup's inner top edge.
    POINT item(const testsupport::XRect& popup, int index) const {
        return {popup.x + popup.width / 2,
                popup.y + plat::ui::kPopupBorder + index * itemHeight + itemHeight / 2};
    }
};

// Title rectangles are relative to the frame window, so the frame's screen position is added. A
// title from 10 to 50 in a frame at x = 100 has its centre at 130.
Places Locate(testsupport::XDriver& x, const MenuFrame& m) {
    Places p;
    p.frame = x.geometry(plat::x11::xwindow(m.frame));
    for (const auto& t : m.titles)
        p.titles.push_back({p.frame.x + (t.rect.left + t.rect.right) / 2,
                            p.frame.y + (t.rect.top + t.rect.bottom) / 2});
    p.itemHeight = m.itemHeight;
    return p;
}

TEST(Menu, MouseChoosesCommandsAndCloses) {
    using Script = std::function<void(testsupport::XDriver&, const Places&)>;
    // Titles are numbered from the left, 0 for File and 1 for Help. The result is empty if no
    // popup appears in time, and the cases then skip the clicks that need its position.
    auto clickTitle = [](testsupport::XDriver& x, const Places& p, int t) {
        x.click(p.titles[static_cast<size_t>(t)].x, p.titles[static_cast<size_t>(t)].y);
        return WaitPopup(x, true);
    };
    struct Case {
        const char* name;
        Script act;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"click File, click Exit",
         [&](testsupport::XDriver& x, const Places& p) {
             if (auto popup = clickTitle(x, p, 0))
                 x.click(p.item(*popup, 0).x, p.item(*popup, 0).y);
         },
         {ID_APP_EXIT}},
        {"click Help, click About",
         [&](testsupport::XDriver& x, const Places& p) {
             if (auto popup = clickTitle(x, p, 1))
                 x.click(p.item(*popup, 0).x, p.item(*popup, 0).y);
         },
         {ID_APP_ABOUT}},
        {"press on File, drag to Exit, release",
         [&](testsupport::XDriver& x, const Places& p) {
             x.moveTo(p.titles[0].x, p.titles[0].y);
             x.button(1, true);
             // The popup must appear while the button is still down. Releasing it over the item is
             // what chooses the command.
             if (auto popup = WaitPopup(x, true)) {
                 x.moveTo(p.item(*popup, 0).x, p.item(*popup, 0).y);
                 x.button(1, false);
             }
         },
         {ID_APP_EXIT}},
        {"click File, then click outside",
         [&](testsupport::XDriver& x, const Places& p) {
             if (clickTitle(x, p, 0))
                 x.click(p.frame.x + p.frame.width + 100, p.frame.y + p.frame.height + 100);
         },
         {}},
        {"click File twice",
         [&](testsupport::XDriver& x, const Places& p) {
             if (clickTitle(x, p, 0))
                 x.click(p.titles[0].x, p.titles[0].y);
         },
         {}},
        {"click File, slide onto Help, click About",
         [&](testsupport::XDriver& x, const Places& p) {
             auto file = clickTitle(x, p, 0);
             x.moveTo(p.titles[1].x, p.titles[1].y);
             // A popup is open both before and after the switch, so its presence proves nothing.
             // Help lies to the right of File, so a larger x shows that the new popup is up;
             // clicking earlier could hit Exit.
             x.waitFor([&] {
                 auto now = FindPopup(x);
                 return now && file && now->x > file->x;
             });
             if (auto help = FindPopup(x))
                 x.click(p.item(*help, 0).x, p.item(*help, 0).y);
         },
         {ID_APP_ABOUT}},
        // Just under the strip the pointer is over the view, not over File.
        {"click Help, move into the view under File, click About",
         [&](testsupport::XDriver& x, const Places& p) {
             if (auto help = clickTitle(x, p, 1)) {
                 // The title's centre is half a strip below the frame's top, so twice that offset
                 // reaches the strip's lower edge and 4 more enters the view. With the frame at y
                 // = 100 and the centre at 110, the pointer goes to 124.
                 x.moveTo(p.titles[0].x, p.frame.y + 2 * (p.titles[0].y - p.frame.y) + 4);
                 x.click(p.item(*help, 0).x, p.item(*help, 0).y);
             }
         },
         {ID_APP_ABOUT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFrame m;
        std::atomic<bool> closed{false};
        RunWhilePumping([&](testsupport::XDriver& x) {
            // The script itself waits for the popup to close, since closing needs the other thread
            // to be pumping still.
            c.act(x, Locate(x, m));
            closed = !WaitPopup(x, false).has_value();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(g_commands, c.commands);
        EXPECT_TRUE(g_viewOther.empty()) << "the view saw the menu's clicks";
        EXPECT_EQ(plat::ui::open_title_of(m.frame), -1);
    }
}

TEST(Menu, KeysOpenMoveChooseAndNeverReachTheView) {
    using Keys = std::vector<std::pair<const char*, std::vector<const char*>>>;
    struct Case {
        const char* name;
        // Each entry is a key name and the modifiers held with it. The first entry has to open the
        // menu, because the script waits for a popup right after it.
        Keys keys;
        std::vector<int> commands;
    };
    // With two titles, Right from File goes to Help, and Left from File wraps round to Help as
    // well, which is why both cases end in About.
    const Case cases[] = {
        {"F10, Enter", {{"F10", {}}, {"Return", {}}}, {ID_APP_EXIT}},
        {"Alt+H, Enter", {{"h", {"Alt_L"}}, {"Return", {}}}, {ID_APP_ABOUT}},
        {"Alt+F, Right, Enter", {{"f", {"Alt_L"}}, {"Right", {}}, {"Return", {}}}, {ID_APP_ABOUT}},
        {"F10, Left, Down, Enter",
         {{"F10", {}}, {"Left", {}}, {"Down", {}}, {"Return", {}}},
         {ID_APP_ABOUT}},
        {"Alt+H, mnemonic A", {{"h", {"Alt_L"}}, {"a", {}}}, {ID_APP_ABOUT}},
        {"Alt+F, Alt+H switches, Enter",
         {{"f", {"Alt_L"}}, {"h", {"Alt_L"}}, {"Return", {}}},
         {ID_APP_ABOUT}},
        {"Alt+F, Escape", {{"f", {"Alt_L"}}, {"Escape", {}}}, {}},
        {"F10, F10", {{"F10", {}}, {"F10", {}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFrame m;
        std::atomic<bool> opened{false}, closed{false};
        RunWhilePumping([&](testsupport::XDriver& x) {
            x.tap(c.keys[0].first, c.keys[0].second);
            opened = WaitPopup(x, true).has_value();
            // The remaining keys go out without waiting in between; they must take effect in the
            // order they were sent.
            for (size_t i = 1; i < c.keys.size(); ++i)
                x.tap(c.keys[i].first, c.keys[i].second);
            closed = !WaitPopup(x, false).has_value();
        });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(closed);
        EXPECT_EQ(g_commands, c.commands);
        // Alt goes down before the letter that makes it a menu key, so the view may see VK_MENU.
        // Any other key here has leaked past the menu.
        for (const auto& [msg, key] : g_viewKeys)
            EXPECT_EQ(key, WPARAM{VK_MENU}) << "the view got key message " << msg << " for " << key;
    }
}

TEST(Menu, OpeningTakesTheCaptureAndLosingTheFocusCloses) {
    MenuFrame m;
    // The view must hold the capture beforehand, or it would have nothing to lose and get no
    // WM_CAPTURECHANGED.
    SetCapture(m.view);
    std::atomic<bool> opened{false}, closed{false};
    RunWhilePumping([&](testsupport::XDriver& x) {
        x.tap("F10");
        opened = WaitPopup(x, true).has_value();
        // Another client takes the focus.
        Display* d = x.display();
        ::Window other = XCreateSimpleWindow(d, x.root(), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(d, other);
        XSync(d, False);
        // The X server answers XSetInputFocus with an error if the window isn't viewable yet, so
        // the mapping has to be complete first.
        x.waitFor([&] { return x.isMapped(other); });
        XSetInputFocus(d, other, RevertToParent, CurrentTime);
        XSync(d, False);
        closed = !WaitPopup(x, false).has_value();
        // Destroyed only after the wait, because losing this window would move the focus again.
        XDestroyWindow(d, other);
        XSync(d, False);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    // Exactly one change: the menu takes the capture on opening, and closing doesn't hand it back
    // to the view.
    EXPECT_EQ(g_viewOther, std::vector<UINT>{WM_CAPTURECHANGED});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(g_commands.empty());
}

// Moves a view with the capture has not yet handled when Alt+H arrives
// reach it before the menu opens and takes the capture: input keeps its order.
TEST(Menu, OpensOnlyAfterTheInputReadBeforeIt) {
    MenuFrame m;
    SetCapture(m.view);
    POINT origin{0, 0};
    ClientToScreen(m.view, &origin);
    {
        // Everything is sent before this thread reads any of it.
        testsupport::XDriver x(std::getenv("DISPLAY"));
        ASSERT_TRUE(x.ok());
        // The moves end at client position (120, 100). The twenty of them are expected to reach
        // the view as a single WM_MOUSEMOVE with that last position.
        for (int i = 1; i <= 20; ++i)
            x.moveTo(origin.x + 100 + i, origin.y + 100);
        x.tap("h", {"Alt_L"});
    } // the server has all of it: the pump's round trip brings it in
    Pump();
    // The order is the point: a menu that opened too early would put the capture change first or
    // swallow the move.
    const std::vector<std::pair<UINT, LPARAM>> want{{WM_MOUSEMOVE, MAKELPARAM(120, 100)},
                                                    {WM_CAPTURECHANGED, 0}};
    EXPECT_EQ(g_viewMoves, want);
    EXPECT_EQ(plat::ui::open_title_of(m.frame), 1);
    RunWhilePumping([](testsupport::XDriver& x) {
        x.tap("Escape");
        WaitPopup(x, false);
    });
    EXPECT_EQ(plat::ui::open_title_of(m.frame), -1);
}

TEST(Menu, BarSitsAboveTheClientAreaAndShowsTheOpenTitle) {
    MenuFrame m;
    int bar = plat::menu_bar_height(m.frame);
    EXPECT_EQ(bar, plat::ui::bar_height());
    RECT client{};
    GetClientRect(m.frame, &client);
    EXPECT_EQ(client.bottom, 300 - bar);
    // An assertion that stops the test, since the code below indexes both titles.
    ASSERT_EQ(m.titles.size(), 2u);
    EXPECT_EQ(m.titles[0].label.text, "File");
    EXPECT_EQ(m.titles[1].label.text, "Help");
    std::atomic<std::uint32_t> empty{0};
    std::atomic<int> darkInFile{0}, litInOpen{0};
    RunWhilePumping([&](testsupport::XDriver& x) {
        Places p = Locate(x, m);
        WaitPainted(x, plat::x11::xwindow(m.frame));
        // A spot near the right end of the strip, beyond the titles, where only the bar's
        // background shows.
        empty = x.pixel(p.frame.x + p.frame.width - 5, p.frame.y + 3);
        const RECT& f = m.titles[0].rect;
        // Counts pixels whose three channels add up to less than 288, an average below 0x60.
        // 0x404040 sums to 192 and counts as text; 0xC0C0C0 sums to 576 and doesn't.
        for (std::uint32_t px :
             x.grab({p.frame.x + f.left, p.frame.y + f.top, f.right - f.left, f.bottom - f.top}))
            darkInFile += ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 0x60;
        x.tap("h", {"Alt_L"});
        WaitPopup(x, true);
        const RECT& h = m.titles[1].rect;
        // The popup can be on the screen before the title is redrawn, so this polls until more
        // than four full rows' worth of pixels have the highlight colour: over 160 for a title 40
        // wide. The last count is kept for the check after the script, even on a timeout.
        x.waitFor([&] { // the open title drawn lit
            int lit = 0;
            for (std::uint32_t px : x.grab(
                     {p.frame.x + h.left, p.frame.y + h.top, h.right - h.left, h.bottom - h.top}))
                lit += px == Rgb(GetSysColor(COLOR_HIGHLIGHT));
            litInOpen = lit;
            return lit > (h.right - h.left) * 4;
        });
        x.tap("Escape");
        WaitPopup(x, false);
    });
    EXPECT_EQ(empty.load(), Rgb(GetSysColor(COLOR_MENU)));
    EXPECT_GT(darkInFile.load(), 10) << "the title's text is drawn";
    EXPECT_GT(litInOpen.load(), (m.titles[1].rect.right - m.titles[1].rect.left) * 4)
        << "the open title is lit";
}

TEST(Menu, HandlesFailCleanlyAndGoWithTheirWindow) {
    MenuFrame m;
    EXPECT_EQ(GetMenu(m.frame), m.menu);
    struct Case {
        const char* name;
        std::function<BOOL()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"LoadMenu by name", [] { return LoadMenu(nullptr, "MENU") != nullptr; },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"LoadMenu of a missing id",
         [] { return LoadMenu(nullptr, MAKEINTRESOURCE(999)) != nullptr; },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"SetMenu on a child window", [&] { return SetMenu(m.view, m.menu); },
         ERROR_INVALID_PARAMETER},
        {"SetMenu with a forged handle",
         [&] { return SetMenu(m.frame, reinterpret_cast<HMENU>(std::uintptr_t{0x1234})); },
         ERROR_INVALID_MENU_HANDLE},
        {"DestroyMenu of a forged handle",
         [] { return DestroyMenu(reinterpret_cast<HMENU>(std::uintptr_t{0x1234})); },
         ERROR_INVALID_MENU_HANDLE},
    };
    for (const Case& c : cases) {
        // Reset each time so that an error code left by the previous case can't pass for this
        // one's.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(GetMenu(m.frame), m.menu) << "failed calls change nothing";
    // Taking the menu away gives the strip back to the client area.
    EXPECT_TRUE(SetMenu(m.frame, nullptr));
    RECT client{};
    GetClientRect(m.frame, &client);
    EXPECT_EQ(client.bottom, 300);
    // The menu must belong to the frame again before the frame is destroyed; a detached menu would
    // outlive it and the DestroyMenu below would succeed.
    EXPECT_TRUE(SetMenu(m.frame, m.menu));
    // A window's menu is destroyed with it.
    DestroyWindow(m.frame);
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(m.menu));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_MENU_HANDLE});
    // A menu never given to a window has no owner to destroy it, so the loader must.
    HMENU loose = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    EXPECT_TRUE(DestroyMenu(loose));
}

} // namespace
} // namespace uitest
