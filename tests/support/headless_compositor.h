// SPDX-License-Identifier: MIT
// What the tests' private headless Wayland compositors share: a runtime
// directory of their own under /tmp (never the developer's session), the
// compositor started there as an unprivileged system user when the test
// runs as root (sway and weston refuse root or should not have it; the root
// test process still reaches the socket), its log, its socket, and the
// environment its clients get.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport {

// What a compositor offers a new client: its globals' interface names and
// what its first seat has.
struct CompositorProbe {
    std::set<std::string> globals;
    bool seat = false, pointer = false, keyboard = false;
    bool has(const std::vector<std::string>& interfaces) const;
};
CompositorProbe ProbeCompositor(const std::string& socketPath);

class HeadlessCompositor {
public:
    virtual ~HeadlessCompositor();
    HeadlessCompositor(const HeadlessCompositor&) = delete;
    HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; } // why it did not start, one line
    pid_t pid() const { return pid_; }                  // the compositor's process

    // The environment of a client of this compositor: its runtime directory
    // and socket, and no X display to fall back to.
    std::map<std::string, std::optional<std::string>> clientEnv() const;
    std::string socketPath() const { return runtimeDir_ + "/" + socket_; }

    virtual void kill(); // ends the compositor now

protected:
    HeadlessCompositor() = default;
    // Writes `files` (name, text) into a new runtime directory; `name` is
    // the compositor's program, for messages. False with error() set.
    bool prepare(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& files);
    // Runs argv in that directory with `env` (and PATH, HOME and
    // XDG_RUNTIME_DIR, nothing else), its output in the file `log` there.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& log);
    // Runs a helper client the same way, as the same user, with `in` and
    // `out` as its standard input and output (its stderr goes to the log);
    // it ends with kill(). False with error() set.
    bool startHelper(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env, int in, int out);
    // Until the compositor has made its socket and `ready` holds for a probe
    // of it; false with error() set when it ended or took over 20 s.
    bool waitSocket(const std::function<bool(const CompositorProbe&)>& ready);
    bool alive();
    std::string path(const std::string& file) const { return runtimeDir_ + "/" + file; }
    // The name of a file in the runtime directory matching `name`; empty for none.
    std::string find(const std::regex& name) const;
    std::string logTail() const; // the log's last line

    std::string error_;
    std::string runtimeDir_, socket_;

private:
    std::string name_, log_;
    std::optional<std::pair<uid_t, gid_t>> user_; // who runs it, when we are root
    pid_t pid_ = -1;
    std::vector<pid_t> helpers_;
    // Forks argv with the descriptors as 0, 1 and 2, as the compositor's user.
    pid_t launch(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, int in, int out, int err);
};

} // namespace testsupport
