// SPDX-License-Identifier: MIT
// The X11 backend's menu surfaces: a popup opened at a place in its frame's
// surface and kept on the screen, and the records the menu's pointer grab
// brings from the popup, from outside our windows and from a popup already
// closed, each in the coordinates the menu compares them in.
#include "ui_fixture.h"

#include "internal.h"
#include "x11/x11.h"
#include "session.h"

#include <tuple>
#include <utility>
#include <vector>

namespace uitest {
namespace {

bool g_armed = false;
std::vector<plat::InputEvent> g_presses;

bool TakePresses(const plat::InputEvent& e) {
    if (!g_armed || (e.kind != plat::InputEvent::kButton && e.kind != plat::InputEvent::kMotion))
        return false;
    if (e.kind == plat::InputEvent::kButton && e.pointer.press)
        g_presses.push_back(e);
    return true;
}

[[maybe_unused]] const bool g_hooked = (plat::add_input_hook(&TakePresses), true);

POINT RootOrigin(::Window win) {
    Display* d = plat::x11::display();
    ::Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y};
}

std::pair<int, int> At(const plat::InputEvent& e) {
    return {e.pointer.x, e.pointer.y};
}

auto Tie(const RECT& r) {
    return std::tie(r.left, r.top, r.right, r.bottom);
}

TEST(PopupSurface, OpensWhereAskedInTheFrameAndStaysOnTheScreen) {
    Owner owner;
    Pump();
    plat::Backend& backend = *plat::session().backend;
    Display* d = plat::x11::display();
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    POINT origin = RootOrigin(plat::x11::xwindow(owner.hwnd()));
    struct Case {
        const char* name;
        POINT at;
        RECT placed;
    };
    const Case cases[] = {
        {"inside", {20, 30}, {20, 30, 100, 90}},
        {"past the bottom right",
         {sw, sh},
         {sw - 80 - origin.x, sh - 60 - origin.y, sw - origin.x, sh - origin.y}},
        {"past the top left",
         {-origin.x - 50, -origin.y - 50},
         {-origin.x, -origin.y, 80 - origin.x, 60 - origin.y}},
    };
    testsupport::XDriver x(std::getenv("DISPLAY"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT placed{};
        plat::PopupId id =
            backend.open_popup(owner.hwnd(), c.at, {80, 60}, RGB(0, 0, 255), &placed);
        ASSERT_NE(id, 0u);
        backend.flush();
        EXPECT_EQ(Tie(placed), Tie(c.placed));
        ::Window win = plat::x11::popup_xwindow(id);
        ASSERT_NE(win, 0u);
        testsupport::XRect shown = x.geometry(win);
        EXPECT_EQ(std::tie(shown.x, shown.y, shown.width, shown.height),
                  std::make_tuple(origin.x + c.placed.left, origin.y + c.placed.top, 80, 60));
        // Until the menu draws it, it shows the colour it was given.
        EXPECT_TRUE(x.waitFor([&] {
            auto pixels = x.grab({shown.x + 40, shown.y + 30, 1, 1});
            return !pixels.empty() && pixels[0] == 0x0000FF;
        }));
        backend.close_popup(id);
        EXPECT_EQ(plat::x11::popup_xwindow(id), 0u);
        EXPECT_TRUE(x.waitGone(win));
        backend.close_popup(id); // closed already: nothing
    }
}

TEST(PopupSurface, TheGrabBringsRecordsInTheSurfaceTheyHappenedIn) {
    Owner owner;
    Pump();
    plat::Backend& backend = *plat::session().backend;
    RECT placed{};
    plat::PopupId id =
        backend.open_popup(owner.hwnd(), {20, 30}, {80, 60}, RGB(0, 0, 255), &placed);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(backend.grab_pointer_for_menu(owner.hwnd()));
    POINT origin = RootOrigin(plat::x11::xwindow(owner.hwnd()));
    POINT inPopup{origin.x + placed.left + 5, origin.y + placed.top + 7};
    POINT outside{1200, 1000}; // beyond the owner, on the bare root window
    g_armed = true;
    g_presses.clear();
    {
        Driver driver([&](testsupport::XDriver& x) {
            x.click(inPopup.x, inPopup.y);
            x.click(outside.x, outside.y);
        });
        EXPECT_TRUE(testsupport::PumpUntil([] { return g_presses.size() >= 2; }));
    }
    ASSERT_EQ(g_presses.size(), 2u);
    EXPECT_EQ(g_presses[0].popup, id);
    EXPECT_EQ(g_presses[0].window, nullptr);
    EXPECT_EQ(At(g_presses[0]), std::make_pair(5, 7));
    EXPECT_EQ(g_presses[1].popup, 0u);
    EXPECT_EQ(g_presses[1].window, owner.hwnd());
    EXPECT_EQ(At(g_presses[1]), std::make_pair(outside.x - origin.x, outside.y - origin.y));

    // A press the popup took just before it closed comes as the frame's.
    g_presses.clear();
    {
        Driver driver([&](testsupport::XDriver& x) { x.click(inPopup.x, inPopup.y); });
    } // joined: the press waits, unread, on our connection
    backend.close_popup(id);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !g_presses.empty(); }));
    ASSERT_EQ(g_presses.size(), 1u);
    EXPECT_EQ(g_presses[0].popup, 0u);
    EXPECT_EQ(g_presses[0].window, owner.hwnd());
    EXPECT_EQ(At(g_presses[0]), std::make_pair(placed.left + 5, placed.top + 7));
    g_armed = false;
    backend.release_menu_grab();
    Pump();
}

} // namespace
} // namespace uitest
