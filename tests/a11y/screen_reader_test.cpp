// SPDX-License-Identifier: MIT
// The programs as a screen reader sees them over AT-SPI: on a private
// session bus with the AT-SPI bus launched, the tree is read through pyatspi
// (screen_reader.py) on each backend: roles, names, states, actions and key
// bindings of the frame, the menus, the view, the About box and a message
// box; actions that open and close the About box; the events of a menu
// opened by keys; and with accessibility off, no trace on the bus.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reader_session.h"

#include <fstream>
#include <sstream>

using a11ytest::Child;
using a11ytest::Extents;
using a11ytest::HasState;
using a11ytest::ReaderSession;
using programs::Backend;
using programs::Program;
using testsupport::Json;

namespace {

std::unique_ptr<Program> start(Backend backend, const std::string& exe, ReaderSession& session,
                               testsupport::Environment extra = {}) {
    auto driver = programs::MakeDriver(backend);
    if (!driver)
        return nullptr;
    testsupport::Environment env = session.programEnv();
    for (const auto& [name, value] : extra)
        env[name] = value;
    return std::make_unique<Program>(std::move(driver), exe, std::vector<std::string>{}, env);
}

std::string maps_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string keys_of(const Json& node) {
    const Json* actions = node.find("actions");
    if (!actions || actions->items.size() != 1)
        return "<" + std::to_string(actions ? actions->items.size() : 0) + " actions>";
    const Json& a = actions->items[0];
    return a.find("name")->text + " " + a.find("keys")->text;
}

std::string describe(const Json& tree) {
    std::string out;
    auto walk = [&](auto&& self, const Json& n, int depth) -> void {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + n.find("role")->text + " '" +
               n.find("name")->text + "'\n";
        if (const Json* c = n.find("children"))
            for (const Json& k : c->items)
                self(self, k, depth + 1);
    };
    walk(walk, tree, 0);
    return out;
}

// The program started on the session's desktop with its frame shown.
testing::AssertionResult launch(Backend backend, const std::string& exe, ReaderSession& session,
                                std::unique_ptr<Program>& p, testsupport::Environment extra = {},
                                const std::string& caption = "Untitled - Vantric4") {
    if (!session.ok())
        return testing::AssertionFailure() << session.error();
    p = start(backend, exe, session, std::move(extra));
    if (!p || !p->waitForFrame(caption))
        return testing::AssertionFailure() << "no frame on the screen";
    return testing::AssertionSuccess();
}

// Closed by its close box: it ends as ever, and says nothing more on stderr.
void expect_clean_end(Program& p, const std::string& err = "") {
    p.driver().close(p.frame());
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err, err);
}

// The About box by keys, shown and closed: the program answers input.
bool show_and_close_about(Program& p) {
    p.driver().tap("h", {"Alt_L"});
    p.driver().tap("a");
    auto box = p.waitForDialog("About Vantric4");
    if (!box)
        return false;
    p.driver().tap("Return");
    return p.driver().waitGone(*box);
}

struct App {
    const char* name;
    const char* exe;
    const char* about; // the Help menu's item
};
const App kApps[] = {{"Vantric4", VANTRIC4_EXE, "About Vantric4..."},
                     {"Vantric2", VANTRIC2_EXE, "About Vantric2..."}};
void PrintTo(const App& a, std::ostream* os) {
    *os << a.name;
}

class ScreenReader : public testing::TestWithParam<Backend> {};
class ScreenReaderApps : public testing::TestWithParam<std::tuple<App, Backend>> {};

} // namespace

// The tree, its roles, names, states, actions and key bindings, and where
// the view is: on X11 on the screen, on Wayland in the window only.
TEST_P(ScreenReaderApps, ReadsTheFrameMenusAndView) {
    const App& app = std::get<0>(GetParam());
    Backend backend = std::get<1>(GetParam());
    ReaderSession session(true);
    std::unique_ptr<Program> p;
    std::string caption = std::string("Untitled - ") + app.name;
    ASSERT_TRUE(launch(backend, app.exe, session, p, {}, caption));
    auto tree = session.tree(app.name);
    ASSERT_TRUE(tree) << "the program is not on the accessibility bus";
    SCOPED_TRACE(describe(*tree));
    EXPECT_EQ(tree->find("role")->text, "application");

    const Json* frame = Child(*tree, "frame", caption);
    ASSERT_TRUE(frame);
    for (const char* s : {"enabled", "sensitive", "showing", "visible", "focusable"})
        EXPECT_TRUE(HasState(*frame, s)) << s;
    const Json* bar = Child(*frame, "menu bar", "");
    ASSERT_TRUE(bar);
    const Json* file = Child(*bar, "menu", "File");
    const Json* help = Child(*bar, "menu", "Help");
    ASSERT_TRUE(file && help);
    EXPECT_EQ(keys_of(*file), "click <Alt>f;<Alt>f;");
    EXPECT_EQ(keys_of(*help), "click <Alt>h;<Alt>h;");
    EXPECT_FALSE(HasState(*file, "selected")) << "no menu is open";
    const Json* exit = Child(*file, "menu item", "Exit");
    const Json* about = Child(*help, "menu item", app.about);
    ASSERT_TRUE(exit && about);
    EXPECT_EQ(keys_of(*exit), "click x;<Alt>f:x;");
    EXPECT_EQ(keys_of(*about), "click a;<Alt>h:a;");
    EXPECT_TRUE(HasState(*exit, "enabled"));
    EXPECT_FALSE(HasState(*exit, "showing")) << "its menu is closed";

    const Json* view = Child(*frame, "canvas", "Untitled");
    ASSERT_TRUE(view);
    EXPECT_TRUE(HasState(*view, "focusable"));
    EXPECT_TRUE(HasState(*view, "showing"));
    // The view fills the frame below the menu bar. On X11 its window's place
    // on the screen is known exactly; on Wayland the screen is the window.
    // The bar is laid out again after the first frame: the tree follows it.
    ASSERT_EQ(p->menuTitles().size(), 2u);
    testsupport::XRect top = p->driver().rect(p->frame());
    auto layout = [&](std::vector<int>* viewScreen) {
        auto now = session.tree(app.name);
        const Json* f = now ? Child(*now, "frame", caption) : nullptr;
        const Json* b = f ? Child(*f, "menu bar", "") : nullptr;
        const Json* v = f ? Child(*f, "canvas", "Untitled") : nullptr;
        if (!b || !v)
            return std::vector<int>{};
        *viewScreen = Extents(*v, "screen");
        std::vector<int> strip = Extents(*b, "window"), below = Extents(*v, "window");
        return std::vector<int>{
            strip[0], strip[1],           strip[2], below[0], below[1] - strip[3],
            below[2], below[1] + below[3]};
    };
    std::vector<int> want{0, 0, top.width, 0, 0, top.width, top.height}, viewScreen;
    EXPECT_TRUE(p->driver().waitFor([&] { return layout(&viewScreen) == want; }))
        << "bar at (0, 0) across the frame, the view below it to the bottom";
    testsupport::XRect shown = p->view();
    std::vector<int> onScreen{shown.x, shown.y, shown.width, shown.height};
    if (backend == Backend::X11)
        EXPECT_EQ(viewScreen, onScreen);
    else
        EXPECT_EQ(viewScreen[0], 0) << "Wayland: window coordinates";

    expect_clean_end(*p);
}

// The About item's action opens the box, which the reader then sees with its
// controls while the modal loop runs; OK's action closes it, while the reader
// goes on reading the box. Both answer at once: the box's loop runs after the
// call has been answered.
TEST_P(ScreenReader, AboutOpensByItsActionAndClosesByOk) {
    ReaderSession session(true);
    std::unique_ptr<Program> p;
    ASSERT_TRUE(launch(GetParam(), VANTRIC4_EXE, session, p));
    // A menu's action opens it as its mnemonic would: its first item lit.
    session.read({"do", "Vantric4", "frame:Untitled - Vantric4/menu bar:/menu:Help"});
    EXPECT_TRUE(p->driver().waitFor([&] {
        auto now = session.tree("Vantric4");
        const Json* f = now ? Child(*now, "frame", "Untitled - Vantric4") : nullptr;
        const Json* b = f ? Child(*f, "menu bar", "") : nullptr;
        const Json* help = b ? Child(*b, "menu", "Help") : nullptr;
        const Json* item = help ? Child(*help, "menu item", "About Vantric4...") : nullptr;
        return help && item && HasState(*help, "selected") && HasState(*item, "focused") &&
               HasState(*item, "showing");
    })) << "Help not open with its item lit";
    auto opened =
        session.read({"do", "Vantric4",
                      "frame:Untitled - Vantric4/menu bar:/menu:Help/menu item:About Vantric4..."});
    auto answer = testsupport::ParseJson(opened.out);
    ASSERT_TRUE(answer) << opened.err;
    EXPECT_TRUE(answer->find("answer")->flag);
    EXPECT_LT(answer->find("ms")->number, 2000) << "the call waited for the box";
    auto box = p->waitForDialog("About Vantric4");
    ASSERT_TRUE(box) << "no About box on the screen";

    auto tree = session.tree("Vantric4");
    ASSERT_TRUE(tree);
    SCOPED_TRACE(describe(*tree));
    const Json* dialog = Child(*tree, "dialog", "About Vantric4");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(HasState(*dialog, "modal"));
    EXPECT_TRUE(HasState(*dialog, "active"));
    const Json* frame = Child(*tree, "frame", "Untitled - Vantric4");
    ASSERT_TRUE(frame);
    EXPECT_FALSE(HasState(*frame, "sensitive")) << "the owner is disabled under the box";
    EXPECT_TRUE(Child(*dialog, "label", "Quorvel 4"));
    EXPECT_TRUE(Child(*dialog, "label", "Code by Merovane"));
    EXPECT_TRUE(Child(*dialog, "image", ""));
    const Json* ok = Child(*dialog, "push button", "OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(HasState(*ok, "is default"));
    EXPECT_TRUE(HasState(*ok, "focused"));
    EXPECT_EQ(keys_of(*ok), "click ;;Return");

    auto closed = session.read({"do", "Vantric4", "dialog:About Vantric4/push button:OK"});
    auto closedAnswer = testsupport::ParseJson(closed.out);
    ASSERT_TRUE(closedAnswer) << closed.err;
    EXPECT_TRUE(closedAnswer->find("answer")->flag);
    // Read while it was destroyed, the box ends defunct, and the program answers on.
    EXPECT_EQ(closedAnswer->find("window")->text, "gone");
    EXPECT_TRUE(p->driver().waitGone(*box));
    auto after = session.tree("Vantric4");
    ASSERT_TRUE(after);
    EXPECT_FALSE(Child(*after, "dialog", "About Vantric4"));

    expect_clean_end(*p);
}

// A message box is an alert named by its caption, with its text as a label
// and OK as the focused default button.
TEST_P(ScreenReader, MessageBoxIsAnAlert) {
    ReaderSession session(true);
    std::unique_ptr<Program> p;
    ASSERT_TRUE(launch(GetParam(), SEAMED_EXE, session, p));
    auto box = p->waitForDialog("Vantric4");
    ASSERT_TRUE(box) << "no message box on the screen";
    auto tree = session.tree("vantric4_seamed"); // named after its executable
    ASSERT_TRUE(tree);
    SCOPED_TRACE(describe(*tree));
    const Json* alert = Child(*tree, "alert", "Vantric4");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(HasState(*alert, "modal"));
    EXPECT_TRUE(Child(*alert, "label", "SwapBuffers returned error code 2000."));
    const Json* ok = Child(*alert, "push button", "OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(HasState(*ok, "is default"));
    EXPECT_TRUE(HasState(*ok, "focused"));
    p->driver().tap("Return");
    EXPECT_TRUE(p->driver().waitGone(*box));
    expect_clean_end(*p, "Vantric4: SwapBuffers returned error code 2000.\n");
}

// Alt+F opens File with its first item lit: the reader hears the menu
// selected and the focus go to Exit; Escape gives it back to the view. Then
// the About box's coming and going.
TEST_P(ScreenReader, MenuOpenedByKeysTellsFocusAndSelection) {
    ReaderSession session(true);
    std::unique_ptr<Program> p;
    ASSERT_TRUE(launch(GetParam(), VANTRIC4_EXE, session, p));
    ASSERT_TRUE(session.tree("Vantric4"));
    testsupport::Child listener(session.readerCommand({"events", "Vantric4"}), session.readerEnv());
    auto has = [](const char* line) {
        return [line](const std::string& out) { return out.find(line) != std::string::npos; };
    };
    ASSERT_TRUE(listener.waitOutput(has("ready\n")));
    p->driver().tap("f", {"Alt_L"});
    EXPECT_TRUE(listener.waitOutput(has("object:state-changed:selected|menu|File|1")));
    EXPECT_TRUE(listener.waitOutput(has("object:state-changed:focused|menu item|Exit|1")));
    EXPECT_TRUE(listener.waitOutput(has("focus:|menu item|Exit|")));
    p->driver().tap("Escape");
    EXPECT_TRUE(listener.waitOutput(has("object:state-changed:selected|menu|File|0")));
    EXPECT_TRUE(listener.waitOutput(has("focus:|canvas|Untitled|")));
    // The About box comes, active, with its default button focused; as it
    // goes, the frame is active again.
    p->driver().tap("h", {"Alt_L"});
    p->driver().tap("a");
    EXPECT_TRUE(listener.waitOutput(has("window:create|dialog|About Vantric4|")));
    EXPECT_TRUE(listener.waitOutput(has("window:activate|dialog|About Vantric4|")));
    EXPECT_TRUE(listener.waitOutput(has("focus:|push button|OK|")));
    p->driver().tap("Return");
    EXPECT_TRUE(listener.waitOutput(has("window:activate|frame|Untitled - Vantric4|")));
    expect_clean_end(*p);
}

// Accessibility off on the bus, or switched off for the program: it never
// shows on the bus and loads no AT-SPI bridge (with NO_AT_BRIDGE=1, not even
// the module).
TEST_P(ScreenReader, OffTheProgramNeverAppears) {
    struct Row {
        const char* why;
        bool enabled;
        testsupport::Environment env;
        const char* absentLibrary;
    };
    const Row rows[] = {
        {"accessibility off", false, {}, "libatk-bridge"},
        {"NO_AT_BRIDGE=1", true, {{"NO_AT_BRIDGE", "1"}}, "vantric-a11y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ReaderSession session(row.enabled);
        std::unique_ptr<Program> p;
        ASSERT_TRUE(launch(GetParam(), VANTRIC4_EXE, session, p, row.env));
        // Past its first frame and answering keys: where the bridge would start.
        ASSERT_TRUE(show_and_close_about(*p));
        std::string maps = maps_of(p->pid());
        EXPECT_EQ(maps.find(row.absentLibrary), std::string::npos);
        EXPECT_EQ(maps.find("libatspi"), std::string::npos);
        for (const std::string& name : session.apps())
            EXPECT_NE(name, "Vantric4");
        expect_clean_end(*p);
    }
}

// Faults: without a session bus the program runs as ever and says nothing;
// an accessibility bus that goes away leaves it running, menus and all.
TEST_P(ScreenReader, FaultsLeaveTheProgramRunningAndQuiet) {
    {
        SCOPED_TRACE("no session bus");
        auto driver = programs::MakeDriver(GetParam());
        ASSERT_TRUE(driver);
        testsupport::Environment env{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
        // The desktop's usual bus socket is below XDG_RUNTIME_DIR; Wayland's
        // driver gives the compositor's own, which has none.
        if (GetParam() == Backend::X11)
            env["XDG_RUNTIME_DIR"] = "/nonexistent";
        Program p(std::move(driver), VANTRIC4_EXE, {}, env);
        ASSERT_TRUE(p.waitForFrame("Untitled - Vantric4"));
        ASSERT_TRUE(show_and_close_about(p));
        expect_clean_end(p);
    }
    {
        SCOPED_TRACE("the accessibility bus goes away");
        ReaderSession session(true);
        std::unique_ptr<Program> p;
        ASSERT_TRUE(launch(GetParam(), VANTRIC4_EXE, session, p));
        ASSERT_TRUE(session.tree("Vantric4"));
        ASSERT_TRUE(session.killAccessibilityBus());
        EXPECT_TRUE(show_and_close_about(*p)) << "the program stopped answering";
        expect_clean_end(*p);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenReader, testing::ValuesIn(programs::MenuKeyBackends()),
                         [](const auto& row) { return programs::BackendName(row.param); });
INSTANTIATE_TEST_SUITE_P(Backends, ScreenReaderApps,
                         testing::Combine(testing::ValuesIn(kApps),
                                          testing::ValuesIn(programs::MenuKeyBackends())),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    programs::BackendName(std::get<1>(row.param));
                         });
