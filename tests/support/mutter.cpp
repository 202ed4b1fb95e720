// SPDX-License-Identifier: MIT
#include "mutter.h"

#include "screencast_stream.h"

#include <X11/keysym.h>
#include <gio/gio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";

// A session bus of its own, in the runtime directory, that the root test
// process may join too (the default lets only the bus's own user in).
const char* bus_config() {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>session</type>\n  <listen>unix:runtime=yes</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
}

// Inside the session: the bus's address for the test, the screen cast's
// media server and session manager, then mutter. The whole group ends with
// the test process ($1), however that ends.
std::string session_script(int width, int height) {
    return "(while [ -d /proc/$1 ]; do sleep 1; done; kill -KILL 0) &\n"
           "printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\" > bus-address.new\n"
           "mv bus-address.new bus-address\n"
           "pipewire > pipewire.log 2>&1 &\n"
           "wireplumber > wireplumber.log 2>&1 &\n"
           "exec mutter --wayland --headless --no-x11 --virtual-monitor " +
           std::to_string(width) + "x" + std::to_string(height) + "\n";
}

std::string read_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

struct StreamAdded {
    bool done = false;
    std::uint32_t node = 0;
};

void stream_added(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, gpointer data) {
    auto* added = static_cast<StreamAdded*>(data);
    guint32 node = 0;
    g_variant_get(parameters, "(u)", &node);
    added->node = node;
    added->done = true;
}

} // namespace

Mutter::Mutter(int width, int height) : width_(width), height_(height) {
    if (!prepare("mutter",
                 {{"bus.conf", bus_config()}, {"run.sh", session_script(width, height)}}) ||
        !start({"dbus-run-session", "--config-file=" + path("bus.conf"), "--", "sh", path("run.sh"),
                std::to_string(getpid())},
               {}, "mutter.log") ||
        !waitSocket([](const CompositorProbe& p) {
            return p.has({"wl_output", "xdg_wm_base"});
        }) ||
        !startSessions() || !holdDevices() ||
        !waitSocket([](const CompositorProbe& p) { return p.pointer && p.keyboard; })) {
        if (error_.empty())
            error_ = "mutter's seat never offered the remote desktop's devices: " + logTail();
        kill();
    }
}

Mutter::~Mutter() {
    Mutter::kill();
}

bool Mutter::call(const char* service, const std::string& objectPath, const char* interface,
                  const char* method, void* parameters, void** reply) {
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_sync(
        bus_, service, objectPath.c_str(), interface, method, static_cast<GVariant*>(parameters),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!answer) {
        error_ = std::string(method) + " failed: " + (error ? error->message : "no answer");
        g_clear_error(&error);
        return false;
    }
    if (reply)
        *reply = answer;
    else
        g_variant_unref(answer);
    return true;
}

// A remote desktop session and a screen cast linked to it (absolute pointer
// positions are in its stream), recording the monitor without the cursor;
// starting the remote desktop starts both, and the stream's PipeWire node
// comes as a signal.
bool Mutter::startSessions() {
    const std::string addressFile = path("bus-address");
    if (!XDriver::waitUntil([&] { return !read_line(addressFile).empty(); },
                            std::chrono::seconds(20))) {
        error_ = "mutter's D-Bus session did not start: " + logTail();
        return false;
    }
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        read_line(addressFile).c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) {
        error_ = std::string("cannot join mutter's D-Bus session: ") + error->message;
        g_clear_error(&error);
        return false;
    }
    auto path_of = [](void* reply) {
        const gchar* p = nullptr;
        g_variant_get(static_cast<GVariant*>(reply), "(&o)", &p);
        std::string out = p ? p : "";
        g_variant_unref(static_cast<GVariant*>(reply));
        return out;
    };
    void* reply = nullptr;
    if (!call(kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession",
              nullptr, &reply))
        return false;
    remoteDesktop_ = path_of(reply);
    if (!call(kRemoteDesktop, remoteDesktop_, "org.freedesktop.DBus.Properties", "Get",
              g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"), &reply))
        return false;
    GVariant* id = nullptr;
    g_variant_get(static_cast<GVariant*>(reply), "(v)", &id);
    std::string sessionId = g_variant_get_string(id, nullptr);
    g_variant_unref(id);
    g_variant_unref(static_cast<GVariant*>(reply));
    if (!call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession",
              g_variant_new_parsed("({'remote-desktop-session-id': <%s>},)", sessionId.c_str()),
              &reply))
        return false;
    screenCast_ = path_of(reply);
    // Connector "": the primary monitor. Cursor mode 1: drawn in, as a
    // person sees it (and a move of it is a change that makes a frame).
    if (!call(kScreenCast, screenCast_, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
              g_variant_new_parsed("(%s, {'cursor-mode': <%u>})", "", 1u), &reply))
        return false;
    stream_ = path_of(reply);

    // The signal comes to the main context current where it was subscribed.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    StreamAdded added;
    guint subscription = g_dbus_connection_signal_subscribe(
        bus_, nullptr, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", stream_.c_str(),
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, stream_added, &added, nullptr);
    bool started = notify("Start", nullptr);
    if (started)
        XDriver::waitUntil(
            [&] {
                while (g_main_context_iteration(context, FALSE)) {
                }
                return added.done;
            },
            std::chrono::seconds(20));
    g_dbus_connection_signal_unsubscribe(bus_, subscription);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    if (!started)
        return false;
    if (!added.done) {
        error_ = "mutter's screen cast gave no PipeWire stream in 20 s: " + logTail();
        return false;
    }
    char why[256] = "";
    pictures_ = screencast_stream_open(path("pipewire-0").c_str(), added.node, why, sizeof why);
    if (!pictures_) {
        error_ = std::string("cannot read mutter's screen cast: ") + why;
        return false;
    }
    // Mutter sends a frame when the monitor changes: the pointer moves until
    // one came, ending parked in the far corner.
    int step = 0;
    if (!XDriver::waitUntil(
            [&] {
                ++step;
                return moveTo(width_ - 1 - step % 2, height_ - 1) && frames() > 0;
            },
            std::chrono::seconds(20)) ||
        !park()) {
        error_ = "mutter's screen cast sent no picture in 20 s";
        return false;
    }
    desktop_ = grab({0, 0, width_, height_});
    return true;
}

// The seat offers a device only once its first event came, and a client
// that binds it after an event never sees that event: the first of each
// now, where no window is, so every client finds them on the seat.
bool Mutter::holdDevices() {
    return park() && key(XK_Shift_L, true) && key(XK_Shift_L, false) &&
           touchDown(0, width_ - 1, height_ - 1) && touchUp(0);
}

// Once it has shown there, the same picture every time: a frame is
// pictured as it is only with the pointer back in its place.
bool Mutter::park() {
    const double x = width_ - 1, y = height_ - 1;
    if (pointerX_ == x && pointerY_ == y)
        return true;
    const std::uint64_t before = frames();
    return moveTo(x, y) &&
           XDriver::waitUntil([&] { return frames() > before; }, std::chrono::seconds(10));
}

std::uint64_t Mutter::frames() {
    return pictures_ ? screencast_stream_frames(pictures_) : 0;
}

std::vector<std::uint32_t> Mutter::grab(const XRect& r) {
    if (!pictures_ || r.width <= 0 || r.height <= 0)
        return {};
    std::vector<std::uint32_t> whole(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    int w = 0, h = 0;
    if (!screencast_stream_copy(pictures_, whole.data(), whole.size(), &w, &h) || r.x < 0 ||
        r.y < 0 || r.x + r.width > w || r.y + r.height > h)
        return {};
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    for (int y = r.y; y < r.y + r.height; ++y) {
        auto row = whole.begin() + static_cast<std::ptrdiff_t>(y) * w + r.x;
        out.insert(out.end(), row, row + r.width);
    }
    return out;
}

bool Mutter::notify(const char* method, void* parameters) {
    return call(kRemoteDesktop, remoteDesktop_, "org.gnome.Mutter.RemoteDesktop.Session", method,
                parameters);
}

bool Mutter::moveTo(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    return notify("NotifyPointerMotionAbsolute", g_variant_new("(sdd)", stream_.c_str(), x, y));
}

bool Mutter::button(int evdevCode, bool press) {
    return notify("NotifyPointerButton", g_variant_new("(ib)", evdevCode, press));
}

bool Mutter::key(std::uint32_t keysym, bool press) {
    return notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, press));
}

bool Mutter::touchDown(int slot, double x, double y) {
    return notify("NotifyTouchDown",
                  g_variant_new("(sudd)", stream_.c_str(), static_cast<guint32>(slot), x, y));
}

bool Mutter::touchMove(int slot, double x, double y) {
    return notify("NotifyTouchMotion",
                  g_variant_new("(sudd)", stream_.c_str(), static_cast<guint32>(slot), x, y));
}

bool Mutter::touchUp(int slot) {
    return notify("NotifyTouchUp", g_variant_new("(u)", static_cast<guint32>(slot)));
}

void Mutter::kill() {
    if (pictures_) {
        screencast_stream_close(pictures_);
        pictures_ = nullptr;
    }
    if (bus_) {
        g_object_unref(bus_);
        bus_ = nullptr;
    }
    // The session's processes share the group the compositor's start made.
    if (pid() > 0)
        ::kill(-pid(), SIGKILL);
    HeadlessCompositor::kill();
}

Mutter* StartSharedMutter() {
    static Mutter* compositor = nullptr;
    if (!compositor) {
        compositor = new Mutter(1280, 800);
        std::atexit([] { delete compositor; });
        if (!compositor->ok()) {
            std::fprintf(stderr, "tests: could not start headless mutter: %s\n",
                         compositor->error().c_str());
            return nullptr;
        }
    }
    return compositor;
}

} // namespace testsupport
