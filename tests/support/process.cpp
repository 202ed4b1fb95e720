// SPDX-License-Identifier: MIT
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

Child::Child(std::vector<std::string> argv,
             std::map<std::string, std::optional<std::string>> env) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return;
    start_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        for (auto& [name, value] : env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

Child::~Child() {
    if (!done_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::milliseconds(0));
    }
}

void Child::drain(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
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
    result_.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    return false;
}

bool Child::waitOutput(const std::function<bool(const std::string&)>& pred,
                       std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred(out_)) {
        if (outFd_ < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        drain(20);
    }
    return true;
}

ChildResult Child::wait(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            result_.timedOut = true;
            int status;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            done_ = true;
            result_.exited = false;
            result_.signal = SIGKILL;
            break;
        }
        if (outFd_ >= 0 || errFd_ >= 0)
            drain(20);
        else
            usleep(5000);
    }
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
