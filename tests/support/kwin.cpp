// SPDX-License-Identifier: MIT
#include "kwin.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

// No effect that animates, dims or slides a window: pictures show a window
// as it is. No decorations and the top-left corner for every window. Every
// new window gets the keyboard: kwin's focus stealing prevention would keep
// it from a window that opens just after input went to another.
const char* kKWinRc = "[Windows]\n"
                      "Placement=ZeroCornered\n"
                      "FocusStealingPreventionLevel=0\n"
                      "[Compositing]\n"
                      "AnimationSpeed=0\n"
                      "[Plugins]\n"
                      "blurEnabled=false\n"
                      "contrastEnabled=false\n"
                      "kwin4_effect_dialogparentEnabled=false\n"
                      "kwin4_effect_fadeEnabled=false\n"
                      "kwin4_effect_fadingpopupsEnabled=false\n"
                      "kwin4_effect_maximizeEnabled=false\n"
                      "kwin4_effect_morphingpopupsEnabled=false\n"
                      "kwin4_effect_scaleEnabled=false\n"
                      "kwin4_effect_squashEnabled=false\n"
                      "slidingpopupsEnabled=false\n"
                      "screenedgeEnabled=false\n";
// The name in rules= has to match the section that holds the rule, and count= the number of names
// there.
const char* kRules = "[General]\n"
                     "count=1\n"
                     "rules=bare\n"
                     "[bare]\n"
                     "Description=bare\n"
                     "noborder=true\n"
                     "noborderrule=2\n"
                     "wmclassmatch=0\n";
const char* kGlobals = "[KDE]\nAnimationDurationFactor=0\n";

// A session bus whose socket is in the runtime directory, open to the
// root test process as well as to the compositor's user.
std::string bus_config(const std::string& dir) {
    // With unix:dir= the bus daemon picks the socket's file name itself, so the address is known
    // only once the bus runs; the command in the constructor writes it to a file for connectBus().
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir=" +
           dir +
           "</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow user=\"*\"/>"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
}

// A stream prints up to six significant digits and no padding: 800 gives "800", 1.5 gives "1.5"
// and 800 / 1.5 gives "533.333".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Takes either integer type. A missing key, another type or a negative number gives 0. The lookup
// returns a reference of its own, which is dropped here.
std::uint32_t lookup_uint(GVariant* dict, const char* key) {
    GVariant* v = g_variant_lookup_value(dict, key, nullptr);
    std::uint32_t out = 0;
    if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32))
        out = g_variant_get_uint32(v);
    else if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_INT32))
        out = static_cast<std::uint32_t>(std::max(0, g_variant_get_int32(v)));
    if (v)
        g_variant_unref(v);
    return out;
}

// One pixel of a QImage row as 0xRRGGBB: QImage's formats 4-6 are 32-bit
// words 0xAARRGGBB, 16-18 bytes R, G, B, A.
std::uint32_t qimage_pixel(const unsigned char* p, std::uint32_t format) {
    // The bytes 12 34 56 FF give 0x123456; the fourth, alpha, is dropped.
    if (format >= 16 && format <= 18)
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
               p[2];
    // Copied rather than read through a cast pointer, since p points into a character buffer and
    // need not be aligned for a 32-bit word. The mask drops alpha.
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word & 0xffffff;
}

} // namespace

// Does not throw for a compositor that fails to start: each failing step leaves its message in
// error_, which turns ok() false. Callers have to check that before using the object.
KWin::KWin(std::string desk, int width, int height, double scale)
    : desk_(std::move(desk)), width_(width), height_(height), scale_(scale) {
    // bus.conf starts out empty because its text names the runtime directory, which exists only
    // after prepare(); it is filled in below.
    if (!prepare("kwin", {{"kwinrc", kKWinRc},
                          {"kwinrulesrc", kRules},
                          {"kdeglobals", kGlobals},
                          {"bus.conf", ""}}))
        return;
    // The copy without the file capability, and the bus's configuration
    // naming the directory.
    std::error_code failed;
    std::filesystem::copy_file("/usr/bin/kwin_wayland", path("kwin_wayland"),
                               std::filesystem::copy_options::overwrite_existing, failed);
    // The mode lets the compositor's user run the copy, which belongs to the user of the test
    // process.
    if (failed || chmod(path("kwin_wayland").c_str(), 0755) != 0) {
        error_ =
            "cannot copy /usr/bin/kwin_wayland (Debian package kwin-wayland): " + failed.message();
        return;
    }
    std::ofstream(path("bus.conf")) << bus_config(runtimeDir_);
    // The address goes to a second name and is then moved, so connectBus() sees either no file or
    // a whole one. exec puts kwin in the shell's place instead of leaving a shell waiting above
    // it. The relative ./kwin_wayland relies on start() running the command in the runtime
    // directory.
    const std::string run = "echo \"$DBUS_SESSION_BUS_ADDRESS\" > bus-address.part && "
                            "mv bus-address.part bus-address && exec ./kwin_wayland --virtual "
                            "--socket wayland-0 --width " +
                            std::to_string(width) + " --height " + std::to_string(height) +
                            " --scale " + number(scale);
    // The order matters: connectBus() reads a file that the started command writes, and
    // startDesk() passes on the socket name, settled by waitSocket(). The first step to fail ends
    // the chain with its own message in error_, and kill() takes down what was already running.
    if (!start({"dbus-run-session", "--config-file=" + path("bus.conf"), "--", "sh", "-c", run},
               {{"XDG_CONFIG_HOME", runtimeDir_},
                {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"},
                {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}},
               "kwin.log") ||
        !waitSocket([](const CompositorProbe& p) {
            return p.has({"wl_output", "xdg_wm_base"});
        }) ||
        !connectBus() || !startDesk()) {
        kill();
        return;
    }
    // The seat has the desk's devices; the screenshot interface answers.
    if (!XDriver::waitUntil(
            [&] {
                CompositorProbe p = ProbeCompositor(socketPath());
                return p.pointer && p.keyboard;
            },
            std::chrono::seconds(20))) {
        error_ = "kwin's seat has no pointer and keyboard from kwin-desk: " + logTail();
    } else if (!XDriver::waitUntil(
                   [&] {
                       // One pixel is enough to ask for, as grab() returns an empty vector when
                       // the call fails or the picture comes short.
                       return !grab({0, 0, 1, 1}).empty();
                   },
                   std::chrono::seconds(20))) {
        error_ = "kwin's ScreenShot2 gave no picture in 20 s: " + logTail();
    } else {
        // The last pixel inside the output, (799, 599) at 800 x 600, away from the top-left corner
        // where windows open. The return keeps a working compositor from the kill() that both
        // failures above fall through to.
        pointer(width_ - 1, height_ - 1);
        return;
    }
    kill();
}

KWin::~KWin() {
    // Has to be called here and not left to the base destructor: by then the object is no longer a
    // KWin, the virtual call would reach only the base's kill(), and the pipes and the bus
    // connection would stay open.
    kill();
}

bool KWin::connectBus() {
    std::string address;
    if (!XDriver::waitUntil(
            [&] {
                std::ifstream in(path("bus-address"));
                // A file that is not there yet fails the read and is opened afresh on the next
                // try. getline() drops the newline that echo wrote.
                return static_cast<bool>(std::getline(in, address)) && !address.empty();
            },
            std::chrono::seconds(20))) {
        error_ = "dbus-run-session gave no bus address: " + logTail();
        return false;
    }
    GError* err = nullptr;
    // A connection of its own, not GLib's shared session bus, which would be the developer's. The
    // first flag makes this side authenticate as a client; the second says a message bus is at the
    // other end, so that GLib registers with it and gets a name for calls to be answered to.
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    if (!bus_) {
        error_ = "cannot reach kwin's session bus " + address + ": " + err->message;
        g_error_free(err);
        return false;
    }
    return true;
}

bool KWin::startDesk() {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other programs the test starts. A stray copy of the
    // writing end would keep kwin-desk from seeing the end of its input when kill() closes
    // deskIn_.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error_ = "cannot make pipes for kwin-desk";
        return false;
    }
    bool started = startHelper({desk_}, {{"WAYLAND_DISPLAY", socket_}}, in[0], out[1]);
    // These two ends belong to the helper. If out[1] stayed open here, deskLine() would not see
    // the end of the output when kwin-desk exits and would wait its full 20 s.
    close(in[0]);
    close(out[1]);
    deskIn_ = in[1];
    deskOut_ = out[0];
    std::optional<std::string> ready = started ? deskLine() : std::nullopt;
    // An empty optional differs from "ok" too, so one test covers a helper that was not started,
    // one that ended, one that stayed silent and one that reported something else.
    if (ready != "ok") {
        error_ = desk_ + " did not start: " + logTail();
        return false;
    }
    return true;
}

// Returns the next line without its newline, or nothing after 20 s or at the end of the output.
// One read may bring more than a line: from "ok\nwin" it returns "ok" and leaves "win" in
// deskRead_ for the next call.
std::optional<std::string> KWin::deskLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        if (size_t end = deskRead_.find('\n'); end != std::string::npos) {
            std::string line = deskRead_.substr(0, end);
            deskRead_.erase(0, end + 1);
            return line;
        }
        // Measured against a deadline set once, so output that trickles in without a newline does
        // not extend the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {deskOut_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buf[4096];
        ssize_t n = read(deskOut_, buf, sizeof buf);
        if (n <= 0)
            return std::nullopt;
        deskRead_.append(buf, static_cast<size_t>(n));
    }
}

// One command line goes out, then lines are read up to "ok" or one starting with "error". Waiting
// for that answer keeps commands and answers in step, so the next command does not read a leftover
// line. On false, `lines` may already hold part of an answer.
bool KWin::desk(const std::string& command, std::vector<std::string>* lines) {
    // No helper yet, or kill() has run.
    if (deskIn_ < 0)
        return false;
    std::string line = command + "\n";
    if (write(deskIn_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return false;
    while (std::optional<std::string> answer = deskLine()) {
        if (*answer == "ok")
            return true;
        if (answer->rfind("error", 0) == 0) {
            std::fprintf(stderr, "kwin-desk: %s\n", answer->c_str());
            return false;
        }
        if (lines)
            lines->push_back(*answer);
    }
    return false;
}

bool KWin::pointer(int x, int y) {
    // At scale 1.5 device pixel 300 is sent as 200.
    return desk("move " + number(units(x)) + " " + number(units(y)));
}

// Sends the one event only; the caller has to follow it with "touch frame", as
// KWinDriver::touchDrag() does.
bool KWin::touch(const char* what, int id, int x, int y) {
    return desk(std::string("touch ") + what + " " + std::to_string(id) + " " + number(units(x)) +
                " " + number(units(y)));
}

// An empty result means either no windows or a failed command.
std::vector<KWinWindow> KWin::windows() {
    std::vector<std::string> lines;
    std::vector<KWinWindow> out;
    if (!desk("windows", &lines))
        return out;
    for (const std::string& line : lines) {
        // Only the part before the first tab is split at blanks; the title after it may hold
        // blanks of its own. appId comes last there, so an empty one shifts no other field.
        std::istringstream in(line.substr(0, line.find('\t')));
        std::string word;
        KWinWindow w;
        // Places can be fractions: 800 device pixels at scale 1.5 are 533.333 units. Multiplied
        // back that is 799.9995, which rounding turns into 800 and a plain cast would turn into
        // 799.
        double x = 0, y = 0, width = 0, height = 0;
        in >> word >> w.id >> w.uuid >> w.pid >> x >> y >> width >> height >> w.appId;
        w.title = line.substr(line.find('\t') + 1);
        // kwin's places are in output units: whole device pixels at the
        // scales the tests use.
        w.rect = {static_cast<int>(std::lround(x * scale_)),
                  static_cast<int>(std::lround(y * scale_)),
                  static_cast<int>(std::lround(width * scale_)),
                  static_cast<int>(std::lround(height * scale_))};
        out.push_back(std::move(w));
    }
    return out;
}

// Writes a small script that looks the window up by uuid and sets its geometry, then has kwin
// load, start and unload it. `w` needs its uuid, as windows() fills it in. True means that kwin
// accepted the start, not that the window was found or that its client has drawn at the new size.
bool KWin::place(const KWinWindow& w, const XRect& r) {
    // kwin names a window by the same uuid, in braces.
    std::string uuid = w.uuid;
    if (uuid.front() != '{')
        uuid = "{" + uuid + "}";
    // The counter gives each call a script name and file of its own.
    const std::string name = "vantric-place-" + std::to_string(++scripts_);
    const std::string file = path(name + ".js");
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before kwin is told to load it.
    std::ofstream(file) << "for (const w of workspace.clientList())\n"
                        << "    if (w.internalId.toString() === \"" << uuid << "\")\n"
                        << "        w.frameGeometry = {x: " << units(r.x) << ", y: " << units(r.y)
                        << ", width: " << units(r.width) << ", height: " << units(r.height)
                        << "};\n";
    // kwin may run as another user and has to be able to read the file whatever the umask is.
    chmod(file.c_str(), 0644);
    // The call takes over the floating `args`; null means no arguments. The caller has to unref
    // the reply. A null reply has already been reported on stderr.
    auto call = [&](const char* object, const char* interface, const char* method,
                    GVariant* args) -> GVariant* {
        GError* err = nullptr;
        GVariant* reply =
            g_dbus_connection_call_sync(bus_, "org.kde.KWin", object, interface, method, args,
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &err);
        if (!reply) {
            std::fprintf(stderr, "kwin: %s failed: %s\n", method, err->message);
            g_error_free(err);
        }
        return reply;
    };
    GVariant* loaded = call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                            g_variant_new("(ss)", file.c_str(), name.c_str()));
    if (!loaded)
        return false;
    g_variant_unref(loaded);
    // start() runs the scripts loaded and not yet running: this one.
    GVariant* ran = call("/Scripting", "org.kde.kwin.Scripting", "start", nullptr);
    if (ran)
        g_variant_unref(ran);
    // Unloaded even when the start failed, or the script would stay loaded and the next start()
    // could run it. A failure here does not change the result.
    if (GVariant* gone = call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                              g_variant_new("(s)", name.c_str())))
        g_variant_unref(gone);
    return ran != nullptr;
}

// Has kwin capture the whole workspace into a pipe and cuts `r` out of it here, so even a
// one-pixel grab transfers the full picture.
std::vector<std::uint32_t> KWin::grab(const XRect& r) {
    std::vector<std::uint32_t> px;
    int fds[2];
    if (!bus_ || r.width <= 0 || r.height <= 0 || pipe2(fds, O_CLOEXEC) != 0)
        return px;
    GUnixFDList* list = g_unix_fd_list_new();
    // The list duplicates the descriptor, so our own copy can be closed at once. `index` is its
    // position in the list, which the message passes as the handle.
    const gint index = g_unix_fd_list_append(list, fds[1], nullptr);
    close(fds[1]);
    // kwin writes the picture after its answer: read it meanwhile, to the
    // end, which comes when kwin and the list have closed the pipe.
    std::string data;
    // A thread, because a pipe holds far less than a picture: 800 x 600 pixels of 4 bytes are
    // 1,920,000 bytes, and kwin could not finish writing with nobody reading.
    std::thread reader([&] {
        char buf[65536];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                data.append(buf, static_cast<size_t>(n));
    });
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    // Asks for device pixels, the unit of `r`, so its coordinates index the picture directly at
    // other scales too.
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    GError* err = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus_, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureWorkspace", g_variant_new("(a{sv}h)", &options, index), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, 10000, list, nullptr, nullptr, &err);
    // The list holds the last writing end in this process. It has to go before join(), also after
    // a failed call, or the reader would wait for an end that does not come. `data` may be touched
    // only once the thread is joined.
    g_object_unref(list);
    reader.join();
    close(fds[0]);
    if (!reply) {
        if (err)
            g_error_free(err);
        return px;
    }
    GVariant* results = g_variant_get_child_value(reply, 0);
    const std::uint32_t w = lookup_uint(results, "width"), h = lookup_uint(results, "height"),
                        stride = lookup_uint(results, "stride"),
                        format = lookup_uint(results, "format");
    g_variant_unref(results);
    g_variant_unref(reply);
    // A picture cut short counts as a failure, which also keeps the rows read below inside `data`.
    // The cast makes the product a size_t, wider than 32 bits on 64-bit systems.
    if (data.size() < static_cast<size_t>(stride) * h)
        return px;
    // What lies beyond the output is black, as beyond any window on it.
    px.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // A pixel starts at y * stride + x * 4, as rows may be padded: with a stride of 3200, (10, 2)
    // is at byte 6440. Negative coordinates are tested before the casts, which would turn them
    // into large positive ones.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            px.push_back(x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= w ||
                                 static_cast<std::uint32_t>(y) >= h
                             ? 0
                             : qimage_pixel(bytes + static_cast<size_t>(y) * stride +
                                                static_cast<size_t>(x) * 4,
                                            format));
    return px;
}

// Can run more than once, in a failed constructor or by a caller and then again in the destructor;
// the reset members leave a later call nothing to close. Our ends of the pipes and the bus go
// before the processes behind them.
void KWin::kill() {
    if (deskIn_ >= 0)
        close(deskIn_);
    if (deskOut_ >= 0)
        close(deskOut_);
    deskIn_ = deskOut_ = -1;
    if (bus_) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
        bus_ = nullptr;
    }
    HeadlessCompositor::kill();
}

// `desk` counts only in the first call. A compositor that failed is kept as well, so later calls
// return null at once instead of waiting through another start, and the message is printed once.
KWin* StartSharedKWin(const std::string& desk) {
    static KWin* compositor = nullptr;
    if (!compositor) {
        compositor = new KWin(desk, 800, 600, 1);
        // The static is a plain pointer, which nothing deletes by itself; without this the
        // compositor would not be stopped when the test program exits.
        std::atexit([] { delete compositor; });
        if (!compositor->ok())
            std::fprintf(stderr, "tests: could not start headless kwin: %s\n",
                         compositor->error().c_str());
    }
    return compositor->ok() ? compositor : nullptr;
}

} // namespace testsupport
