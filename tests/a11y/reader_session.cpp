// SPDX-License-Identifier: MIT
#include "reader_session.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace a11ytest {

namespace {

// The processes whose parent is `parent`, read from /proc.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> out;
    DIR* proc = opendir("/proc");
    // An unreadable /proc looks the same to callers as a process with no children.
    if (!proc)
        return out;
    while (dirent* entry = readdir(proc)) {
        // Names that are not numbers, such as "self" or "..", give 0 and are skipped.
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold blanks, so read after its ')'.
        size_t close = line.rfind(')');
        // A process may end between the listing and the read; its line is then empty and it is
        // passed over.
        if (close == std::string::npos)
            continue;
        // For "12 (a) b) S 7", the last ')' leaves " S 7": state S, parent 7.
        std::istringstream rest(line.substr(close + 1));
        char state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent)
            out.push_back(pid);
    }
    closedir(proc);
    return out;
}

// Finds the launcher among the session's direct children, where it is because the shell replaces
// itself with it by exec. The kernel cuts comm to 15 characters, hence the shortened name. Returns
// 0 if there is none.
pid_t launcher_of(pid_t session) {
    auto kids = children_of(session);
    for (pid_t k : kids) {
        std::ifstream comm("/proc/" + std::to_string(k) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.find("at-spi-bus-laun") != std::string::npos)
            return k;
    }
    return 0;
}

} // namespace

ReaderSession::ReaderSession(bool enabled) {
    // The accessibility bus's socket goes below XDG_RUNTIME_DIR (else one
    // path in the home folder that tests running side by side would share).
    std::string pattern = "/tmp/vantric-a11y.XXXXXX";
    // mkdtemp writes the real name over the X's in the string itself. runtimeDir_ is set only
    // after it succeeds, so the destructor removes nothing that was not made here.
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a runtime directory in /tmp";
        return;
    }
    runtimeDir_ = pattern;
    // The launcher gets no display, so that it leaves no property on the
    // shared X server for a later test's programs to find.
    session_ = std::make_unique<testsupport::Child>(
        std::vector<std::string>{"dbus-run-session", "--", "/bin/sh", "-c",
                                 "echo \"bus=$DBUS_SESSION_BUS_ADDRESS\"; exec "
                                 "/usr/libexec/at-spi-bus-launcher --launch-immediately"},
        testsupport::Environment{{"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"XDG_RUNTIME_DIR", runtimeDir_}});
    bool got = session_->waitOutput(
        [&](const std::string& out) {
            // Waits for the newline, so that half an address is not taken. In "bus=unix:abc" and a
            // newline, at is 0 and end is 12, so the 8 characters from 4 on are kept: "unix:abc".
            size_t at = out.find("bus=");
            size_t end = at == std::string::npos ? at : out.find('\n', at);
            if (end == std::string::npos)
                return false;
            address_ = out.substr(at + 4, end - at - 4);
            return true;
        },
        std::chrono::seconds(10));
    // The address can be empty even when the line came, if the shell had no such variable.
    if (!got || address_.empty()) {
        error_ = "the private session bus did not start (dbus-run-session)";
        return;
    }
    // The launcher is up once it answers; the switch is set either way, as a
    // desktop's setting would be.
    testsupport::ChildResult r;
    // Each attempt is a whole run of the reader, with no pause between. The first success returns
    // with error_ still empty, which is what ok() tests; r outlives the loop so that the last
    // attempt's stderr reaches the message.
    for (int attempt = 0; attempt < 100; ++attempt) {
        r = read({"enable", enabled ? "on" : "off"});
        if (r.exited && r.status == 0)
            return;
    }
    error_ = "the AT-SPI bus launcher did not answer: " + r.err;
}

// Stops the processes before removing the directory, because the accessibility bus keeps its
// socket there. session_ is null if the directory could not be made.
ReaderSession::~ReaderSession() {
    if (session_) {
        // The launcher takes its accessibility bus down as it ends; then
        // dbus-run-session ends its session bus.
        if (pid_t launcher = launcher_of(session_->pid()))
            ::kill(launcher, SIGTERM);
        // The launcher is the command dbus-run-session runs, so its end lets the session end too.
        session_->wait(std::chrono::seconds(10));
    }
    if (!runtimeDir_.empty())
        testsupport::RunChild({"rm", "-rf", runtimeDir_});
}

// nullopt takes a variable out of the environment, so an inherited NO_AT_BRIDGE does not keep the
// program off the bus. A test that wants it set adds it over this result.
testsupport::Environment ReaderSession::programEnv() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", address_}, {"NO_AT_BRIDGE", std::nullopt}};
}

// Puts the script in front: {"tree", "X"} becomes {SCREEN_READER, "tree", "X"}. Kept apart from
// read() so that a test can start a long-running listener itself, with readerEnv().
std::vector<std::string> ReaderSession::readerCommand(std::vector<std::string> args) const {
    args.insert(args.begin(), SCREEN_READER);
    return args;
}

// The reader needs only the bus address; without a display it cannot touch the screen under test.
testsupport::Environment ReaderSession::readerEnv() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", address_},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

// Runs the reader to its end and blocks meanwhile. The 40 s limit must stay above the 20 s that a
// tree request may wait for its application.
testsupport::ChildResult ReaderSession::read(std::vector<std::string> args) {
    return testsupport::RunChild(readerCommand(std::move(args)), readerEnv(),
                                 std::chrono::seconds(40));
}

// A reader that fails or times out gives nullopt, not an empty tree.
std::optional<testsupport::Json> ReaderSession::tree(const std::string& app) {
    testsupport::ChildResult r = read({"tree", app});
    if (!r.exited || r.status != 0)
        return std::nullopt;
    return testsupport::ParseJson(r.out);
}

// Output that does not parse gives an empty list.
std::vector<std::string> ReaderSession::apps() {
    std::vector<std::string> out;
    testsupport::ChildResult r = read({"apps"});
    auto json = testsupport::ParseJson(r.out);
    if (json)
        for (const auto& item : json->items)
            out.push_back(item.text);
    return out;
}

bool ReaderSession::killAccessibilityBus() {
    pid_t launcher = session_ ? launcher_of(session_->pid()) : 0;
    bool killed = false;
    // The bus daemon is the launcher's child, so it is found by its parent. SIGKILL leaves it no
    // chance to say goodbye, and the launcher itself is not signalled.
    for (pid_t bus : children_of(launcher)) {
        ::kill(bus, SIGKILL);
        killed = true;
    }
    return launcher && killed;
}

// Looks at direct children only and returns the first exact match, so deeper members need one call
// per level. The pointer leads into node's own tree and is good only while that tree lives.
const testsupport::Json* Child(const testsupport::Json& node, const std::string& role,
                               const std::string& name) {
    const testsupport::Json* children = node.find("children");
    if (!children)
        return nullptr;
    for (const auto& c : children->items) {
        const testsupport::Json* r = c.find("role");
        const testsupport::Json* n = c.find("name");
        if (r && n && r->text == role && n->text == name)
            return &c;
    }
    return nullptr;
}

// A node without a "states" list counts as not having the state.
bool HasState(const testsupport::Json& node, const std::string& state) {
    const testsupport::Json* states = node.find("states");
    return states && std::any_of(states->items.begin(), states->items.end(),
                                 [&](const testsupport::Json& s) { return s.text == state; });
}

// which is "screen" or "window". Missing extents give an empty vector, so check the size before
// indexing; fractions are cut, 12.7 becoming 12.
std::vector<int> Extents(const testsupport::Json& node, const char* which) {
    std::vector<int> out;
    const testsupport::Json* e = node.find("extents");
    const testsupport::Json* r = e ? e->find(which) : nullptr;
    if (r)
        for (const auto& v : r->items)
            out.push_back(static_cast<int>(v.number));
    return out;
}

} // namespace a11ytest
