// SPDX-License-Identifier: MIT
#include "sway.h"

#include "drag_path.h"

#include <wayland-client.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The unprivileged user a root test process runs the compositor as.
constexpr const char* kUser = "vantric-wl";

const char* kConfig = "xwayland disable\n"
                      "default_border none\n"
                      "default_floating_border none\n"
                      "for_window [app_id=\".*\"] floating enable, move position 0 0\n";

// The user's ids, made on first use. Test programs running side by side may
// race to make it; whoever loses finds it made.
std::optional<std::pair<uid_t, gid_t>> compositor_user() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (passwd* pw = getpwnam(kUser))
            return std::make_pair(pw->pw_uid, pw->pw_gid);
        RunChild({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                  "--shell", "/usr/sbin/nologin", kUser});
    }
    return std::nullopt;
}

// What the compositor offers so far: the globals the tests need, and a
// pointer on the seat.
struct Probe {
    bool output = false, shell = false, virtualPointer = false, screencopy = false;
    wl_seat* seat = nullptr;
    bool pointer = false, keyboard = false;
    bool globals() const { return output && shell && virtualPointer && screencopy && seat; }
};

void seat_capabilities(void* data, wl_seat*, uint32_t caps) {
    static_cast<Probe*>(data)->pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    static_cast<Probe*>(data)->keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {seat_capabilities, seat_name};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* p = static_cast<Probe*>(data);
    std::string i = interface;
    p->output |= i == "wl_output";
    p->shell |= i == "xdg_wm_base";
    p->virtualPointer |= i == "zwlr_virtual_pointer_manager_v1";
    p->screencopy |= i == "zwlr_screencopy_manager_v1";
    if (i == "wl_seat" && !p->seat) {
        p->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(p->seat, &kSeat, p);
    }
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

Probe probe(const std::string& socketPath) {
    Probe p;
    wl_display* display = wl_display_connect(socketPath.c_str());
    if (!display)
        return p;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &p);
    wl_display_roundtrip(display); // the globals
    wl_display_roundtrip(display); // the seat's capabilities
    if (p.seat)
        wl_seat_destroy(p.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return p;
}

// The compositor's socket in its runtime directory, once it has made one
// (or another of its sockets, by name).
std::string find_socket(const std::string& dir,
                        const std::regex& name = std::regex("wayland-[0-9]+")) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::regex_match(e->d_name, name))
                found = e->d_name;
        closedir(d);
    }
    return found;
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

Sway::Sway(std::string vpointer) : vpointer_(std::move(vpointer)) {
    const bool root = geteuid() == 0;
    std::optional<std::pair<uid_t, gid_t>> user;
    if (root && !(user = compositor_user())) {
        error_ = std::string("cannot make the user ") + kUser + " to run sway as (useradd failed)";
        return;
    }
    char dir[] = "/tmp/vantric-sway.XXXXXX";
    if (!mkdtemp(dir)) {
        error_ = "cannot make a runtime directory in /tmp";
        return;
    }
    runtimeDir_ = dir;
    const std::string config = runtimeDir_ + "/config";
    if (!write_file(config, kConfig) ||
        (user && (chown(dir, user->first, user->second) != 0 ||
                  chown(config.c_str(), user->first, user->second) != 0))) {
        error_ = "cannot prepare the runtime directory " + runtimeDir_;
        return;
    }
    const std::string log = runtimeDir_ + "/sway.log";
    pid_ = fork();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(devnull, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        setpgid(0, 0);
        if (user &&
            (setgroups(0, nullptr) != 0 || setgid(user->second) != 0 || setuid(user->first) != 0)) {
            dprintf(2, "cannot become the user %s: %s\n", kUser, std::strerror(errno));
            _exit(126);
        }
        // After the change of user, which clears it: the compositor dies with the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", runtimeDir_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
        dprintf(2, "cannot run sway (Debian package sway): %s\n", std::strerror(errno));
        _exit(127);
    }
    if (pid_ < 0) {
        error_ = "cannot fork for sway";
        return;
    }
    if (!waitReady())
        kill();
}

Sway::~Sway() {
    kill();
    if (!runtimeDir_.empty())
        RunChild({"rm", "-rf", runtimeDir_});
}

bool Sway::waitReady() {
    auto alive = [this] {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0)
            pid_ = -1; // ended, and reaped
        return pid_ > 0;
    };
    Probe p;
    // First the socket and the globals, then a pointer on the seat, which
    // only the holder gives it.
    bool up = XDriver::waitUntil(
        [&] {
            if (!alive())
                return true;
            if (socket_.empty())
                socket_ = find_socket(runtimeDir_);
            return !socket_.empty() && (p = probe(runtimeDir_ + "/" + socket_)).globals();
        },
        std::chrono::seconds(20));
    if (!alive() || !up) {
        error_ = "sway did not start: " + logTail();
        return false;
    }
    holder_ = std::make_unique<Child>(std::vector<std::string>{vpointer_, "hold"}, clientEnv());
    if (!XDriver::waitUntil([&] { return probe(runtimeDir_ + "/" + socket_).pointer; },
                            std::chrono::seconds(20))) {
        error_ = "sway has no pointer on its seat: " + vpointer_ + " hold did not give it one";
        return false;
    }
    if (!park()) {
        error_ = "cannot move the pointer with " + vpointer_;
        return false;
    }
    return true;
}

std::string Sway::logTail() const {
    std::ifstream in(runtimeDir_ + "/sway.log");
    std::string line, last = "(no log)";
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

std::map<std::string, std::optional<std::string>> Sway::clientEnv() const {
    return {
        {"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", socket_}, {"DISPLAY", std::nullopt}};
}

std::vector<std::uint32_t> Sway::grab(const XRect& r, int scale) {
    // grim takes a region in output units: the one around r, cut to r after.
    const int x0 = r.x / scale, y0 = r.y / scale;
    const int x1 = (r.x + r.width + scale - 1) / scale, y1 = (r.y + r.height + scale - 1) / scale;
    std::ostringstream geometry, factor;
    geometry << x0 << ',' << y0 << ' ' << x1 - x0 << 'x' << y1 - y0;
    factor << scale;
    ChildResult shot =
        RunChild({"grim", "-t", "ppm", "-s", factor.str(), "-g", geometry.str(), "-"}, clientEnv());
    std::vector<std::uint32_t> px;
    // A binary PPM: "P6 <width> <height> 255" and one byte per channel.
    std::istringstream in(shot.out);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (!shot.exited || shot.status != 0 || magic != "P6" || w != (x1 - x0) * scale ||
        h != (y1 - y0) * scale || max != 255)
        return px;
    const size_t start = static_cast<size_t>(in.tellg());
    if (shot.out.size() < start + 3 * static_cast<size_t>(w) * static_cast<size_t>(h))
        return px;
    px.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    const int dx = r.x - x0 * scale, dy = r.y - y0 * scale;
    for (int y = dy; y < dy + r.height; ++y)
        for (int x = dx; x < dx + r.width; ++x) {
            const size_t i = start + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) +
                                          static_cast<size_t>(x));
            auto c = [&](size_t k) { return static_cast<std::uint8_t>(shot.out[i + k]); };
            px.push_back(static_cast<std::uint32_t>(c(0)) << 16 |
                         static_cast<std::uint32_t>(c(1)) << 8 | c(2));
        }
    return px;
}

bool Sway::pointer(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {vpointer_};
    argv.insert(argv.end(), steps.begin(), steps.end());
    ChildResult r = RunChild(argv, clientEnv());
    return r.exited && r.status == 0;
}

bool Sway::drag(const char* button, int x, int y, int dx, int dy) {
    std::vector<std::string> steps = {"move", std::to_string(x), std::to_string(y), "press",
                                      button};
    for (auto [px, py] : DragPath(x, y, dx, dy))
        steps.insert(steps.end(), {"move", std::to_string(px), std::to_string(py)});
    steps.insert(steps.end(), {"release", button});
    return pointer(steps);
}

bool Sway::keys(const std::vector<std::string>& wtypeArgs) {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), wtypeArgs.begin(), wtypeArgs.end());
    ChildResult r = RunChild(argv, clientEnv());
    return r.exited && r.status == 0;
}

ChildResult Sway::message(const std::vector<std::string>& swaymsgArgs) {
    // sway names its IPC socket after its user and process; there is one here.
    static const std::regex ipc(R"(sway-ipc\..*\.sock)");
    std::vector<std::string> argv = {"swaymsg", "-s",
                                     runtimeDir_ + "/" + find_socket(runtimeDir_, ipc)};
    argv.insert(argv.end(), swaymsgArgs.begin(), swaymsgArgs.end());
    return RunChild(argv, clientEnv());
}

bool Sway::holdKeyboard() {
    // wtype's keyboard stays while it sleeps before its one key, longer than any test.
    if (!keyboardHolder_)
        keyboardHolder_ = std::make_unique<Child>(
            std::vector<std::string>{"wtype", "-s", "86400000", "-k", "Shift_L"}, clientEnv());
    return XDriver::waitUntil([&] { return probe(runtimeDir_ + "/" + socket_).keyboard; },
                              std::chrono::seconds(20));
}

void Sway::kill() {
    holder_.reset();
    keyboardHolder_.reset();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

Sway* StartSharedSway(const std::string& vpointer) {
    static Sway* compositor = nullptr;
    if (!compositor) {
        compositor = new Sway(vpointer);
        std::atexit([] { delete compositor; });
        if (!compositor->ok()) {
            std::fprintf(stderr, "tests: could not start headless sway: %s\n",
                         compositor->error().c_str());
            return nullptr;
        }
    }
    return compositor;
}

} // namespace testsupport
