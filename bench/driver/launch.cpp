// SPDX-License-Identifier: MIT
#include "launch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vbench {

// Any failure leaves log_ null, so ok() must be checked before log(), count() or reset(), which
// all dereference it.
FrameLogFile::FrameLogFile(const std::string& path) : path_(path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The new file is empty, and touching a mapped page past its end would raise SIGBUS. Growing
    // it also fills it with zeros.
    if (ftruncate(fd, sizeof(FrameLog)) == 0) {
        void* p = mmap(nullptr, sizeof(FrameLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED)
            log_ = static_cast<FrameLog*>(p);
    }
    // The mapping stays valid without the descriptor.
    close(fd);
}

FrameLogFile::~FrameLogFile() {
    if (log_)
        munmap(log_, sizeof(FrameLog));
}

void FrameLogFile::reset() {
    log_->execNs = 0;
    log_->firstFrameNs = 0;
    log_->firstFrameHwmKb = 0;
    log_->completeNs = 0;
    for (StepStat& s : log_->steps)
        s = StepStat{};
    // Stored last, with release, to pair with the acquire in count(): a reader that sees this 0
    // also sees the fields above cleared. Old frame records stay in place, and only count tells
    // which ones are valid.
    log_->count.store(0, std::memory_order_release);
}

void sleep_until(std::int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // The deadline is absolute, so a sleep broken by a signal resumes with the same ts and adds no
    // delay. A time already past returns at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void sleep_ms(int ms) {
    sleep_until(now_ns() + std::int64_t{ms} * 1000000);
}

Running::Running(const Target& target, FrameLogFile& log, bool exitAtFirst,
                 const std::string& preload, const std::string& stderrPath, const Environment& env)
    : target_(target), log_(log), stderrPath_(stderrPath) {
    // Must come before the fork: later it could wipe the execNs the child writes through the
    // shared mapping.
    log.reset();
    std::vector<char*> args;
    // The pointers lead into target_, the member's own copy, and execv needs the closing null.
    for (auto& a : target_.argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const std::string completeAt = std::to_string(target_.textDraws);
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(err < 0 ? in : err, 1);
        dup2(err < 0 ? in : err, 2);
        for (const auto& [name, value] : env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        // Set after env, so that an entry there cannot replace the variables the measurement
        // depends on.
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv(kLogEnv, log.path().c_str(), 1);
        setenv(kExitEnv, exitAtFirst ? "1" : "0", 1);
        setenv(kCompleteEnv, completeAt.c_str(), 1);
        // The start-up clock starts here, as late as it can.
        log.log().execNs = now_ns();
        execv(args[0], args.data());
        // Reached only if execv failed. _exit leaves out the exit handlers and stdio buffers
        // copied from the driver.
        _exit(127);
    }
}

Running::~Running() {
    if (pid_ <= 0 || reaped_)
        return;
    if (desk_ && top_) {
        desk_->close(top_);
        if (waitExit(std::chrono::seconds(5)))
            return;
    }
    // A limit of 0 checks once and then kills. If the close above timed out, the process is
    // already reaped and this returns at once.
    waitExit(std::chrono::milliseconds(0));
}

bool Running::waitFirstFrame(std::chrono::milliseconds limit) {
    const std::int64_t end = now_ns() + std::chrono::nanoseconds(limit).count();
    for (;;) {
        if (log_.count() > 0)
            return true;
        int status;
        if (!reaped_ && waitpid(pid_, &status, WNOHANG) == pid_)
            reaped_ = true;
        // Count is read again because a program that ends at its first frame may have drawn it
        // after the check above.
        if (reaped_)
            return log_.count() > 0;
        if (now_ns() >= end)
            return false;
        sleep_ms(1);
    }
}

bool Running::waitExit(std::chrono::milliseconds limit) {
    if (pid_ <= 0 || reaped_)
        return true;
    const std::int64_t end = now_ns() + std::chrono::nanoseconds(limit).count();
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (now_ns() >= end)
            break;
        sleep_ms(1);
    }
    // SIGKILL cannot be caught, so the wait below may block. It also collects the zombie.
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return false;
}

bool Running::findWindows(Desk& desk) {
    desk_ = &desk;
    return desk.findWindows(*this, top_, view_);
}

long Running::peakRssKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The 6 skips "VmHWM:", and strtol skips the blanks and stops before the unit. Once the
    // process has ended there is no such line and the result is 0, so read it before waitExit.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::string Running::lastError() const {
    std::ifstream err(stderrPath_);
    std::string line, last;
    while (std::getline(err, line))
        if (!line.empty())
            last = line;
    return last;
}

} // namespace vbench
