// SPDX-License-Identifier: MIT
#include "headless_compositor.h"

#include "process.h"
#include "xdriver.h"

#include <wayland-client.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testsupport {
namespace {

// The unprivileged user a root test process runs the compositors as.
constexpr const char* kUser = "vantric-wl";

// The user's ids, made on first use. Test programs running side by side may
// race to make it; whoever loses finds it made.
std::optional<std::pair<uid_t, gid_t>> compositor_user() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The lookup alone decides success. The result of useradd is ignored, because it also
        // fails when another process has just made the user.
        if (passwd* pw = getpwnam(kUser))
            return std::make_pair(pw->pw_uid, pw->pw_gid);
        RunChild({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                  "--shell", "/usr/sbin/nologin", kUser});
    }
    return std::nullopt;
}

// Here data is the CompositorProbe itself, not the ProbeState that the registry's listener gets.
// The event carries the full set of capabilities, so both flags are overwritten each time.
void seat_capabilities(void* data, wl_seat*, uint32_t caps) {
    static_cast<CompositorProbe*>(data)->pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    static_cast<CompositorProbe*>(data)->keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {seat_capabilities, seat_name};

struct ProbeState {
    CompositorProbe probe;
    wl_seat* seat = nullptr;
};

// Runs once for each global announced. Only the first seat is bound, so the flags describe that
// one and there is a single proxy to destroy.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* s = static_cast<ProbeState*>(data);
    s->probe.globals.insert(interface);
    if (std::strcmp(interface, "wl_seat") == 0 && !s->seat) {
        s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(s->seat, &kSeat, &s->probe);
        s->probe.seat = true;
    }
}
// Nothing to do, but the slot must be filled: libwayland aborts when an event arrives for a null
// listener entry.
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

bool CompositorProbe::has(const std::vector<std::string>& interfaces) const {
    for (const auto& i : interfaces)
        if (!globals.count(i))
            return false;
    return true;
}

// Opens a new connection on each call, so a caller can poll with it. If the connection fails the
// probe comes back empty, and has() is then false for any non-empty list.
CompositorProbe ProbeCompositor(const std::string& socketPath) {
    ProbeState s;
    wl_display* display = wl_display_connect(socketPath.c_str());
    if (!display)
        return s.probe;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &s);
    // The seat is bound while this first roundtrip dispatches, so its capabilities event can only
    // be counted on after a second one.
    wl_display_roundtrip(display); // the globals
    wl_display_roundtrip(display); // the seat's capabilities
    if (s.seat)
        wl_seat_destroy(s.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return s.probe;
}

HeadlessCompositor::~HeadlessCompositor() {
    // The processes go first, so that none is still writing into the directory while it is
    // removed.
    HeadlessCompositor::kill();
    if (!runtimeDir_.empty())
        RunChild({"rm", "-rf", runtimeDir_});
}

bool HeadlessCompositor::prepare(const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& files) {
    name_ = name;
    std::optional<std::pair<uid_t, gid_t>>& user = user_;
    // For a test that is not root, user_ stays empty: the chown calls below are skipped and
    // launch() keeps the current user.
    if (geteuid() == 0 && !(user = compositor_user())) {
        error_ = std::string("cannot make the user ") + kUser + " to run " + name +
                 " as (useradd failed)";
        return false;
    }
    // mkdtemp replaces the X's in place. runtimeDir_ is set only once that has worked, so the
    // destructor has a directory to remove only if one was made.
    std::string pattern = "/tmp/vantric-" + name + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a runtime directory in /tmp";
        return false;
    }
    runtimeDir_ = pattern;
    // mkdtemp makes the directory with mode 0700, so without the chown the unprivileged user could
    // not enter it. After a first failure the remaining files are skipped.
    bool prepared = !user || chown(runtimeDir_.c_str(), user->first, user->second) == 0;
    for (const auto& [file, text] : files)
        prepared = prepared && write_file(path(file), text) &&
                   (!user || chown(path(file).c_str(), user->first, user->second) == 0);
    if (!prepared) {
        error_ = "cannot prepare the runtime directory " + runtimeDir_;
        return false;
    }
    return true;
}

bool HeadlessCompositor::start(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& env,
                               const std::string& log) {
    log_ = path(log);
    // Close-on-exec applies to these descriptors but not to the copies dup2 makes in the child, so
    // the program inherits them only as 0, 1 and 2.
    int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int logFd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = launch(argv, env, devnull, logFd, logFd);
    close(devnull);
    close(logFd);
    if (pid_ < 0) {
        error_ = "cannot fork for " + name_;
        return false;
    }
    return true;
}

bool HeadlessCompositor::startHelper(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& env, int in,
                                     int out) {
    // Appends to the log that start() created; there is no O_CREAT here, so start() has to come
    // first.
    int logFd = open(log_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    pid_t pid = launch(argv, env, in, out, logFd);
    close(logFd);
    if (pid < 0) {
        error_ = "cannot fork for " + argv[0];
        return false;
    }
    helpers_.push_back(pid);
    return true;
}

pid_t HeadlessCompositor::launch(const std::vector<std::string>& argv,
                                 const std::map<std::string, std::string>& env, int in, int out,
                                 int err) {
    const std::optional<std::pair<uid_t, gid_t>>& user = user_;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // A process group of its own lets kill() reach the compositor's children through the
        // negative pid.
        setpgid(0, 0);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (user &&
            (setgroups(0, nullptr) != 0 || setgid(user->second) != 0 || setuid(user->first) != 0)) {
            dprintf(2, "cannot become the user %s: %s\n", kUser, std::strerror(errno));
            _exit(126);
        }
        // After the change of user, which clears it: the process dies with the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(runtimeDir_.c_str()) != 0)
            _exit(126);
        // The program sees only what is set from here on, not the test's environment. The caller's
        // values come last and overwrite, so they can replace even PATH.
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", runtimeDir_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        for (const auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        dprintf(2, "cannot run %s (Debian package %s): %s\n", args[0], name_.c_str(),
                std::strerror(errno));
        // _exit skips the exit handlers and stdio buffers copied from the test process, such as
        // the handler StartSharedCage() registers. The message above went to the log, where
        // logTail() can pick it up.
        _exit(127);
    }
    return pid;
}

bool HeadlessCompositor::alive() {
    // waitpid gives 0 while the child runs. Any other result clears pid_, so that kill() cannot
    // signal a number the system may have reused.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0)
        pid_ = -1; // ended, and reaped
    return pid_ > 0;
}

std::string HeadlessCompositor::find(const std::regex& name) const {
    std::string found;
    if (DIR* d = opendir(runtimeDir_.c_str())) {
        while (dirent* e = readdir(d))
            if (std::regex_match(e->d_name, name))
                found = e->d_name;
        closedir(d);
    }
    return found;
}

bool HeadlessCompositor::waitSocket(const std::function<bool(const CompositorProbe&)>& ready) {
    static const std::regex socket("wayland-[0-9]+");
    bool up = XDriver::waitUntil(
        [&] {
            // A dead compositor ends the wait at once instead of using up the 20 seconds; the
            // check after the wait tells this case from success.
            if (!alive())
                return true;
            // The name is kept once found, and later rounds only repeat the probe, since the
            // socket can exist before the compositor answers on it.
            if (socket_.empty())
                socket_ = find(socket);
            return !socket_.empty() && ready(ProbeCompositor(socketPath()));
        },
        std::chrono::seconds(20));
    if (!alive() || !up) {
        error_ = name_ + " did not start: " + logTail();
        return false;
    }
    return true;
}

std::string HeadlessCompositor::logTail() const {
    std::ifstream in(log_);
    std::string line, last = "(no log)";
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

// WAYLAND_DISPLAY is a bare name that clients resolve against XDG_RUNTIME_DIR, so the two belong
// together. It is empty until waitSocket() has found the socket.
std::map<std::string, std::optional<std::string>> HeadlessCompositor::clientEnv() const {
    return {
        {"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", socket_}, {"DISPLAY", std::nullopt}};
}

void HeadlessCompositor::kill() {
    // Taking the list out leaves it empty, so a second call, as from the destructor after a failed
    // start, does not signal pids already reaped.
    for (pid_t helper : std::exchange(helpers_, {})) {
        ::kill(helper, SIGKILL);
        while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (pid_ > 0) {
        // Its group: a compositor started through a session runner has children.
        ::kill(-pid_, SIGKILL);
        // Repeats only when a signal interrupted the wait; any other error ends the loop.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

} // namespace testsupport
