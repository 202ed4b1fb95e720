// SPDX-License-Identifier: MIT
// Faults a program meets as it starts: no display to open, a bad command
// line, a settings file that is damaged or cannot be read. Each row runs the
// real executable and checks its status, its stderr and what it shows.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"
#include "xvfb.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace reliability;
using programs::Program;
using testsupport::RunChild;

namespace {

class StartFaults : public EachProgram {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Well-formed UTF-8: the right number of continuation bytes after each lead,
// no overlong forms, nothing beyond U+10FFFF, no surrogates.
bool isUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char lead = byte(i);
        size_t n = lead < 0x80                   ? 1
                   : lead >= 0xC2 && lead < 0xE0 ? 2
                   : lead >= 0xE0 && lead < 0xF0 ? 3
                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        char32_t c = static_cast<char32_t>(n == 1 ? lead : lead & (0x7F >> n));
        for (size_t k = 1; k < n; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

} // namespace

TEST_P(StartFaults, NoDisplayIsOneLineNamingItAndStatusOne) {
    struct Case {
        const char* what;
        std::optional<std::string> display;
    };
    const Case cases[] = {
        {"DISPLAY unset", std::nullopt},
        {"DISPLAY empty", ""},
        {"no server on the display", unservedDisplay()},
        {"not a display name", "no-display-here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ending at all is the point: a hang meets the limit. No bound on time,
        // which a loaded machine and the sanitizer build stretch past any guess.
        auto r = RunChild({prog().exe}, {{"DISPLAY", c.display}}, std::chrono::seconds(10));
        EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_TRUE(contains(r.err, "\"" + c.display.value_or("") + "\"")) << r.err;
    }
}

// A file the program cannot open as its document: a box naming the file and
// the reason, nothing else on screen, status 1 once the box is closed.
TEST_P(StartFaults, DocumentThatCannotBeOpenedIsOneBoxAndStatusOne) {
    ScratchDir dir("args");
    writeFile(dir / "locked.doc", "contents\n");
    chmod((dir / "locked.doc").c_str(), 0);
    struct Case {
        const char* what;
        std::string arg;
        const char* reason;
        bool dropReadOverride;
    };
    const Case cases[] = {
        {"no such file", dir / "missing.doc", "No such file or directory", false},
        {"a directory", dir.path(), "Is a directory", false},
        {"an unreadable file", dir / "locked.doc", "Permission denied", true},
        {"a name longer than a path may be", dir / std::string(100000, 'n'), "File name too long",
         false},
        {"invalid UTF-8, no such file", dir / "\xff\xfe\xc3(\x80.doc", "No such file or directory",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{prog().exe, c.arg};
        if (c.dropReadOverride)
            argv = withoutReadOverride(argv);
        Program p(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), {});
        // The box is answered meanwhile: finish() reads the program's stderr,
        // and a line longer than a pipe holds would block it until then.
        std::optional<::Window> box;
        std::vector<std::string> others;
        testsupport::XRect where, screen;
        std::thread answer([&] {
            box = p.waitForDialog(prog().appName);
            if (!box)
                return;
            for (::Window w : p.x().topLevels())
                if (w != *box)
                    others.push_back(p.x().title(w));
            where = p.x().geometry(*box);
            screen = p.x().geometry(p.x().root());
            p.x().tap("Return");
        });
        auto r = p.finish();
        answer.join();
        ASSERT_TRUE(box.has_value()) << "the box";
        EXPECT_EQ(others, std::vector<std::string>{}) << "nothing else on screen";
        EXPECT_TRUE(where.x >= 0 && where.y >= 0 && where.x + where.width <= screen.width &&
                    where.y + where.height <= screen.height)
            << "the box fits on the screen";
        EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(lineCount(r.err), 1) << r.err.substr(0, 400);
        EXPECT_EQ(r.err.rfind(std::string(prog().appName) + ": ", 0), 0u) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, c.arg)) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, c.reason)) << r.err.substr(0, 400);
    }
}

TEST_P(StartFaults, UnknownOptionIsAUsageLineAndStatusTwo) {
    for (const std::string& option :
         std::vector<std::string>{"--frobnicate", "-x", "--" + std::string(100000, 'o')}) {
        SCOPED_TRACE(option.substr(0, 20));
        auto r = RunChild({prog().exe, option});
        EXPECT_TRUE(r.exited && r.status == 2) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(lineCount(r.err), 1) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, "usage:")) << r.err.substr(0, 400);
        EXPECT_TRUE(contains(r.err, option)) << r.err.substr(0, 400);
        EXPECT_EQ(r.out, "");
    }
}

// The command line run with its standard streams redirected by the shell.
std::vector<std::string> redirected(const std::string& redirection,
                                    const std::vector<std::string>& argv) {
    std::vector<std::string> shell{"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return shell;
}

// Text that could not be written is a failure, and nothing more is said.
TEST_P(StartFaults, HelpAndVersionToAFullDeviceAreStatusOne) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        auto r = RunChild(redirected(">/dev/full", {prog().exe, option}));
        EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(r.err, "");
    }
}

// Started with stderr closed, the box's line must not land in the X
// connection: the box still comes, and closing it ends the program as usual.
TEST_P(StartFaults, DocumentFaultWithStderrClosedStillShowsTheBox) {
    auto argv = redirected("2>&-", {prog().exe, "/nonexistent/document"});
    Program p(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), {});
    auto box = p.waitForDialog(prog().appName);
    ASSERT_TRUE(box.has_value()) << "the box";
    p.x().tap("Return");
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");
}

// Mostly one colour that is not black, with some other colour in it (text,
// edges): a face drawn in its colours, not a dark rectangle.
bool drawnInColour(const std::vector<std::uint32_t>& pixels) {
    std::map<std::uint32_t, size_t> counts;
    for (std::uint32_t p : pixels)
        ++counts[p];
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    return counts.size() >= 2 && most->first != 0;
}

// The view's pixels as its own colormap shows them: what the screen shows
// once the window manager installs that colormap for the view.
std::vector<std::uint32_t> throughOwnColormap(Display* d, ::Window view) {
    XWindowAttributes a{};
    XGetWindowAttributes(d, view, &a);
    XImage* img = XGetImage(d, view, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img)
        return {};
    std::vector<unsigned long> raw;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            raw.push_back(XGetPixel(img, x, y));
    XDestroyImage(img);
    std::map<unsigned long, std::uint32_t> shown;
    for (unsigned long p : raw)
        shown[p] = 0;
    std::vector<XColor> cells;
    for (auto& entry : shown) {
        XColor c{};
        c.pixel = entry.first;
        cells.push_back(c);
    }
    XQueryColors(d, a.colormap, cells.data(), static_cast<int>(cells.size()));
    for (const XColor& c : cells)
        shown[c.pixel] =
            (std::uint32_t{c.red} >> 8) << 16 | (std::uint32_t{c.green} >> 8) << 8 | c.blue >> 8;
    std::vector<std::uint32_t> out;
    out.reserve(raw.size());
    for (unsigned long p : raw)
        out.push_back(shown[p]);
    return out;
}

// On screens whose colours live in colour cells (8-bit PseudoColor, a
// DirectColor default visual) menus and boxes show their colours, and the
// view the picture a TrueColor screen shows. An 8-bit screen has no OpenGL
// visual: the binding's error box is what shows.
TEST_P(StartFaults, ScreensWithColourCellsShowMenusAndBoxesInColour) {
    constexpr int kViewWidth = 200, kViewHeight = 150;
    std::vector<std::uint32_t> trueColour;
    {
        Program ref(prog().exe, {});
        ASSERT_TRUE(ref.waitForFrame(caption()));
        ASSERT_TRUE(ref.setViewSize(kViewWidth, kViewHeight));
        ASSERT_TRUE(ref.settle());
        trueColour = ref.x().grab(ref.view());
        ref.x().close(ref.frame());
        auto r = ref.finish();
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    }
    struct Case {
        const char* what;
        std::vector<std::string> serverArgs;
        bool opengl;
    };
    const Case cases[] = {
        {"8-bit PseudoColor", {"-screen", "0", "1024x768x8"}, false},
        {"DirectColor default visual", {"-screen", "0", "1024x768x24", "-cc", "5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Xvfb server(c.serverArgs);
        ASSERT_TRUE(server.ok());
        Program p(prog().exe, {{"DISPLAY", server.display()}});
        // The main window (captioned like the box, before any document) is up too.
        Atom dialogType = XInternAtom(p.x().display(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
        auto box = [&](std::chrono::milliseconds limit) {
            return p.x().waitForWindow(
                [&](::Window w) {
                    return p.x().title(w) == prog().appName &&
                           p.x().cardinals(w, "_NET_WM_WINDOW_TYPE") ==
                               std::vector<long>{static_cast<long>(dialogType)};
                },
                limit);
        };
        if (!c.opengl) {
            auto first = box(std::chrono::seconds(20));
            ASSERT_TRUE(first.has_value()) << "the binding's box";
            EXPECT_TRUE(drawnInColour(p.x().grab(p.x().geometry(*first))));
            // Each paint that cannot draw may say so once more.
            for (auto next = first; next; next = box(std::chrono::milliseconds(1500))) {
                p.x().close(*next);
                ASSERT_TRUE(p.x().waitGone(*next));
            }
        }
        ASSERT_TRUE(p.waitForFrame(caption()));
        EXPECT_TRUE(p.x().waitFor([&] { return drawnInColour(p.x().grab(p.menuBar())); }))
            << "the menu bar";
        if (c.opengl) {
            // The view's visual is not the screen's: its colormap is its own,
            // and the window manager learns of it from the main window.
            auto children = p.x().children(p.frame());
            ASSERT_EQ(children.size(), 1u);
            XWindowAttributes view{};
            XGetWindowAttributes(p.x().display(), children[0], &view);
            EXPECT_NE(view.colormap, DefaultColormap(p.x().display(), 0));
            auto listed = p.x().cardinals(p.frame(), "WM_COLORMAP_WINDOWS");
            EXPECT_EQ(listed, (std::vector<long>{static_cast<long>(children[0]),
                                                 static_cast<long>(p.frame())}));
            ASSERT_TRUE(p.setViewSize(kViewWidth, kViewHeight));
            EXPECT_TRUE(p.x().waitFor([&] {
                return throughOwnColormap(p.x().display(), children[0]) == trueColour;
            })) << "the view's colours";
        }
        p.x().tap("h", {"Alt_L"});
        p.x().tap("a");
        auto about = p.waitForDialog(aboutCaption());
        ASSERT_TRUE(about.has_value());
        EXPECT_TRUE(p.x().waitFor([&] {
            return drawnInColour(p.x().grab(p.x().geometry(*about)));
        })) << "the About box";
        p.x().tap("Escape");
        EXPECT_TRUE(p.x().waitGone(*about));
        p.x().close(p.frame());
        auto r = p.finish();
        EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status;
        if (c.opengl) {
            EXPECT_EQ(r.err, "");
        }
    }
}

// A document whose name is not UTF-8 opens like any other and stays as it was.
TEST_P(StartFaults, DocumentNamedInInvalidUtf8Opens) {
    ScratchDir dir("utf8");
    std::string name = "\xff\xfe\xc3(\x80.doc";
    writeFile(dir / name, "not read\n");
    std::string before = snapshot(dir.path());
    Program p(prog().exe, std::vector<std::string>{dir / name}, {});
    auto frame = p.x().waitForWindow([&](::Window w) {
        std::string t = p.x().title(w);
        std::string tail = std::string(" - ") + prog().name;
        return t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    });
    ASSERT_TRUE(frame.has_value());
    std::string title = p.x().title(*frame);
    EXPECT_NE(title, caption());
    EXPECT_TRUE(isUtf8(title)) << "window managers expect UTF-8 in _NET_WM_NAME";
    p.x().close(*frame);
    auto r = p.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Programs, StartFaults, testing::ValuesIn(kPrograms), programName);

// The cube program reads its settings file (the other has none). Whatever
// is in its place, it starts with the defaults, writes nothing and ends well.
TEST(SettingsFaults, DamagedOrUnreadableSettingsGiveDefaultsAndNoWrite) {
    ScratchDir dir("settings");
    const std::string file = dir / "config/Local AppWizard-Generated Applications/Vantric4.ini";
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    std::string huge;
    while (huge.size() < (1u << 20))
        huge += "[Settings]\nentry=value\n";

    struct Case {
        const char* what;
        void (*prepare)(const std::string& file, const std::string& content);
        std::string content;
        bool relativeConfigHome;
        bool dropReadOverride;
    };
    auto write = [](const std::string& f, const std::string& c) { writeFile(f, c); };
    auto directory = [](const std::string& f, const std::string&) {
        std::filesystem::create_directories(f + "/inner");
    };
    auto loop = [](const std::string& f, const std::string&) {
        std::filesystem::create_directories(std::filesystem::path(f).parent_path());
        std::filesystem::create_symlink(std::filesystem::path(f).filename(), f);
    };
    auto locked = [](const std::string& f, const std::string& c) {
        writeFile(f, c);
        chmod(f.c_str(), 0);
    };
    const Case cases[] = {
        {"damaged text", write, "[Settings\nno equals sign here\n=\n", false, false},
        {"binary bytes", write, garbage, false, false},
        {"larger than any settings file", write, huge, false, false},
        {"a directory in its place", directory, "", false, false},
        {"a link to itself", loop, "", false, false},
        {"unreadable", locked, "[Settings]\nentry=1\n", false, true},
        {"XDG_CONFIG_HOME relative", write, "[Settings]\nentry=1\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir / "home/.config");
        std::filesystem::create_directories(dir / "cwd/relative");
        c.prepare(file, c.content);
        // Mesa and fontconfig keep caches of their own: not ours to judge.
        std::string before = snapshot(dir.path(), {"cache"});
        std::vector<std::string> argv{VANTRIC4_EXE};
        if (c.dropReadOverride)
            argv = withoutReadOverride(argv);
        std::string here = std::filesystem::current_path();
        std::filesystem::current_path(dir / "cwd"); // where a relative folder would land
        Program p(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()),
                  {{"HOME", dir / "home"},
                   {"XDG_CONFIG_HOME", c.relativeConfigHome ? "relative" : dir / "config"},
                   {"XDG_CACHE_HOME", dir / "cache"}});
        std::filesystem::current_path(here);
        ASSERT_TRUE(p.waitForFrame("Untitled - Vantric4"));
        EXPECT_TRUE(showsFacing(p, kBlue)) << "the cube in its starting position";
        p.x().close(p.frame());
        auto r = p.finish();
        EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(snapshot(dir.path(), {"cache"}), before) << "nothing written";
    }
}
