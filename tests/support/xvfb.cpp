// SPDX-License-Identifier: MIT
#include "xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

Xvfb::Xvfb(std::vector<std::string> extraArgs) {
    // Everything the child needs is made here: between fork and exec a
    // threaded test process may only make system calls.
    std::vector<std::string> args = {"Xvfb",      "-displayfd",   "3",       "-screen",
                                     "0",         "1280x1024x24", "-dpi",    "96",
                                     "-nolisten", "tcp",          "-noreset"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int fds[2];
    if (devnull < 0 || pipe2(fds, O_CLOEXEC) != 0) {
        if (devnull >= 0)
            close(devnull);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Nothing of the server may hold the test's output pipes open, and
        // it dies with the test process, even one that crashed.
        dup2(devnull, 1);
        dup2(devnull, 2);
        // -displayfd writes the display number to fd 3; dup2 also drops close-on-exec.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(devnull);
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 10000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty()) {
        kill();
        return;
    }
    display_ = ":" + number;
}

Xvfb::~Xvfb() {
    kill();
}

void Xvfb::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

Xvfb* StartSharedXvfb(std::vector<std::string> extraArgs) {
    static Xvfb* server = nullptr;
    if (!server) {
        server = new Xvfb(std::move(extraArgs));
        std::atexit([] { server->kill(); });
        if (!server->ok()) {
            std::fprintf(stderr, "tests: could not start Xvfb\n");
            return nullptr;
        }
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    return server;
}

} // namespace testsupport
