// SPDX-License-Identifier: MIT
// The frame log's writer in the measured program, and the OpenGL calls every
// program makes whatever it presents with: glClear starts a frame, the cube's
// two rotations carry its angles, and glViewport its size.
#include "preload_log.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace vbench::preload {

namespace {

FrameLog* g_log = nullptr;
bool g_exitAtFirst = false;
int g_completeAt = 0; // text draws that complete the window; 0 = end at the first frame
int g_textDraws = 0;
double g_angleX = 0.0, g_angleZ = 0.0;
int g_width = 0, g_height = 0;
std::int64_t g_clearNs = 0; // the current frame's first glClear

// VmHWM from /proc/self/status, in kB; read with plain system calls since the
// process may be anywhere when it is called.
std::int64_t peak_rss_kb() {
    int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0)
        return 0;
    buf[n] = '\0';
    const char* p = std::strstr(buf, "VmHWM:");
    return p ? std::strtoll(p + 6, nullptr, 10) : 0;
}

__attribute__((constructor)) void open_log() {
    Timed loaded(kLoaded);
    const char* path = std::getenv(kLogEnv);
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // A file shorter than the log would fault on the first frame.
    struct stat st {};
    if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < sizeof(FrameLog)) {
        close(fd);
        return;
    }
    void* p = mmap(nullptr, sizeof(FrameLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p != MAP_FAILED)
        g_log = static_cast<FrameLog*>(p);
    const char* exitAtFirst = std::getenv(kExitEnv);
    g_exitAtFirst = exitAtFirst && std::strcmp(exitAtFirst, "1") == 0;
    if (const char* completeAt = std::getenv(kCompleteEnv))
        g_completeAt = std::atoi(completeAt);
}

// Start-up runs: the first frame and the complete window, each synced to the
// server before its time is taken; the process ends at the last of them.
void startup_event(Sync sync, void* connection, bool frame) {
    if (frame && g_log->firstFrameNs == 0) {
        if (connection) {
            Timed t(kFrameSync);
            sync(connection);
        }
        g_log->firstFrameNs = now_ns();
        g_log->firstFrameHwmKb = peak_rss_kb();
        g_log->count.store(1, std::memory_order_release);
    }
    const bool complete = g_completeAt > 0 && g_textDraws >= g_completeAt;
    if (g_log->firstFrameNs == 0 || (g_completeAt > 0 && !complete))
        return;
    if (complete) {
        if (connection)
            sync(connection);
        g_log->completeNs = now_ns();
    }
    _exit(0);
}

} // namespace

FrameLog* log() {
    return g_log;
}

Timed::~Timed() {
    if (!g_log)
        return;
    const std::int64_t end = now_ns();
    StepStat& s = g_log->steps[step_];
    if (s.calls++ == 0) {
        s.firstStartNs = start_;
        s.firstEndNs = end;
    }
    s.totalNs += end - start_;
}

void presented(Sync sync, void* connection) {
    if (!g_log)
        return;
    if (g_exitAtFirst) {
        // On the server, not just queued: the frame is what a person sees.
        startup_event(sync, connection, true);
        return;
    }
    std::uint32_t i = g_log->count.load(std::memory_order_relaxed);
    FrameRecord& r = g_log->frames[i % FrameLog::kCapacity];
    r.ns = now_ns();
    r.renderNs = g_clearNs ? r.ns - g_clearNs : 0;
    g_clearNs = 0;
    r.angleX = g_angleX;
    r.angleZ = g_angleZ;
    r.width = g_width;
    r.height = g_height;
    if (i == 0) {
        g_log->firstFrameNs = r.ns;
        g_log->firstFrameHwmKb = peak_rss_kb();
    }
    g_log->count.store(i + 1, std::memory_order_release);
}

void text_drawn(Sync sync, void* connection) {
    ++g_textDraws;
    if (g_log && g_exitAtFirst)
        startup_event(sync, connection, false);
}

} // namespace vbench::preload

using namespace vbench::preload;

VBENCH_EXPORT void glClear(GLbitfield mask) {
    VBENCH_REAL(glClear);
    if (!g_clearNs)
        g_clearNs = vbench::now_ns();
    Timed t(vbench::kFirstClear);
    real(mask);
}

// The cube's two rotations, about X and then about Z, carry its angles.
VBENCH_EXPORT void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    VBENCH_REAL(glRotated);
    if (x == 1.0 && y == 0.0 && z == 0.0)
        g_angleX = angle;
    else if (x == 0.0 && y == 0.0 && z == 1.0)
        g_angleZ = angle;
    real(angle, x, y, z);
}

// The size a frame is drawn at: where the window system does not list the
// view (a Wayland subsurface), the driver learns it from here.
VBENCH_EXPORT void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    VBENCH_REAL(glViewport);
    g_width = width;
    g_height = height;
    real(x, y, width, height);
}
