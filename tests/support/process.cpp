// SPDX-License-Identifier: MIT
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The environment the child gets: ours with `changes` applied, made before
// the child exists (a threaded test must not allocate between fork and exec).
std::vector<std::string>
child_environment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // A changed name is dropped here even when it gets a new value, so the child never sees it
        // twice.
        if (!changes.count(entry.substr(0, entry.find('='))))
            out.push_back(std::move(entry));
    }
    // With A=1 and B=2 inherited, changes of A to nullopt and B to "x" leave B=x alone: a name
    // without a value stays unset.
    for (auto& [name, value] : changes)
        if (value)
            out.push_back(name + "=" + *value);
    return out;
}

// A descriptor that polls readable once the child has ended, or -1 on a
// kernel without pidfd_open (before 5.3), where the wait looks every few ms.
// (The system call itself: glibc 2.36 declares its wrapper without C linkage.)
int end_descriptor(pid_t pid) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0 && errno != ENOSYS)
        std::fprintf(stderr, "pidfd_open(%d) failed: %s; waiting for its end by polling\n",
                     static_cast<int>(pid), std::strerror(errno));
    return fd;
}

// Whole milliseconds left, never negative, since poll takes a negative timeout as "wait for ever".
// The cap of 1 << 30 ms, about 12 days, keeps a huge limit within an int.
int millis_until(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
}

// The pointers reach into the strings themselves, so the vector must outlive them and stay
// unchanged until the spawn is done. The null at the end is what exec needs to find the end of the
// list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

Child::Child(std::vector<std::string> argv, std::map<std::string, std::optional<std::string>> env) {
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of spawned programs; the copies made on 1 and 2
    // below lose the flag and stay open in the child.
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0)
        return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    std::vector<std::string> environment = child_environment(env);
    std::vector<char*> args = pointers(argv), envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    start_ = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copies of the write ends must go: while one is open, the pipes never report their end.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    if (failed) {
        // As a shell reports it: status 127, the reason on stderr.
        done_ = true;
        result_.exited = true;
        result_.status = 127;
        err_ = argv[0] + ": " + std::strerror(failed) + "\n";
        return;
    }
    pid_ = pid;
}

Child::~Child() {
    if (!done_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // The kill alone leaves a zombie and open pipes; a wait with no time left reaps the child
        // and closes them.
        wait(std::chrono::milliseconds(0));
    }
}

// One poll and at most one read of 4096 bytes from each pipe, so callers loop. The end descriptor
// is never read, it only wakes the poll.
void Child::drain(int timeoutMs, int endFd) {
    // poll skips negative descriptors: closed pipes, no end descriptor.
    pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {endFd, POLLIN, 0}};
    if (poll(fds, 3, timeoutMs) <= 0)
        return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        // A pipe whose writers are gone may report POLLHUP without POLLIN; the read then returns 0
        // and the pipe is closed.
        if (fds[i].revents & (POLLIN | POLLHUP)) {
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                (i == 0 ? out_ : err_).append(buf, static_cast<size_t>(n));
            else if (n == 0) {
                close(fds[i].fd);
                (i == 0 ? outFd_ : errFd_) = -1;
            }
        }
    }
}

// Looks without blocking, and reaps the child if it has ended. A status can be collected only
// once, so done_ stops any later waitpid on that pid.
bool Child::running() {
    if (done_ || pid_ <= 0)
        return false;
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0)
        return true;
    // Ended: keep the status for wait().
    done_ = true;
    result_.exited = WIFEXITED(status);
    result_.status = result_.exited ? WEXITSTATUS(status) : -1;
    result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result_.coreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
    // Measured when the end is noticed, which may be later than the end itself.
    result_.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    return false;
}

bool Child::waitOutput(const std::function<bool(const std::string&)>& pred,
                       std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The output so far is tested before the clock, so text from the last read still counts, and a
    // limit of 0 tests only what was already read.
    while (!pred(out_)) {
        int left = millis_until(deadline);
        if (outFd_ < 0 || left == 0)
            return false;
        drain(left);
    }
    return true;
}

ChildResult Child::wait(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int endFd = running() ? end_descriptor(pid_) : -1;
    while (running()) {
        int left = millis_until(deadline);
        if (left == 0) {
            ::kill(pid_, SIGKILL);
            result_.timedOut = true;
            int status;
            // SIGKILL cannot be caught, so this wait has no limit of its own; a signal to us
            // merely restarts it.
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            done_ = true;
            result_.exited = false;
            result_.signal = SIGKILL;
            break;
        }
        // Reading while waiting keeps a talkative child from blocking on a full pipe. Without an
        // end descriptor a silent end wakes nothing, hence the 5 ms steps.
        drain(endFd >= 0 ? left : std::min(left, 5), endFd);
    }
    if (endFd >= 0)
        close(endFd);
    // Collects what the pipes still hold. A grandchild may keep them open after the child's end,
    // so 200 ms of silence also ends the loop.
    while (outFd_ >= 0 || errFd_ >= 0) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (poll(fds, 2, 200) <= 0)
            break;
        drain(0);
    }
    if (outFd_ >= 0)
        close(outFd_);
    if (errFd_ >= 0)
        close(errFd_);
    outFd_ = errFd_ = -1;
    result_.out = out_;
    result_.err = err_;
    return result_;
}

ChildResult RunChild(std::vector<std::string> argv,
                     std::map<std::string, std::optional<std::string>> env,
                     std::chrono::milliseconds limit) {
    Child child(std::move(argv), std::move(env));
    return child.wait(limit);
}

} // namespace testsupport
