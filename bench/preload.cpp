// LD_PRELOAD library over glXSwapBuffers and glFlush: logs each presented
// frame (time, time since its first glClear, and the cube angles from its
// glRotated calls) into the shared frame log. With VBENCH_EXIT_AT_FIRST=1 it syncs the first frame
// to the X server, notes the time and the peak resident size, and ends the process at once: that is
// the start-up measurement, taken without changing the program.
#include "frame_log.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using SwapFn = void (*)(Display*, GLXDrawable);
using FlushFn = void (*)();
using RotateFn = void (*)(GLdouble, GLdouble, GLdouble, GLdouble);
using ClearFn = void (*)(GLbitfield);

vbench::FrameLog* g_log = nullptr;
bool g_exitAtFirst = false;
double g_angleX = 0.0, g_angleZ = 0.0;
std::int64_t g_clearNs = 0; // the current frame's first glClear

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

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
    const char* path = std::getenv(vbench::kLogEnv);
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    void* p = mmap(nullptr, sizeof(vbench::FrameLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p != MAP_FAILED)
        g_log = static_cast<vbench::FrameLog*>(p);
    const char* exitAtFirst = std::getenv(vbench::kExitEnv);
    g_exitAtFirst = exitAtFirst && std::strcmp(exitAtFirst, "1") == 0;
}

void presented(Display* dpy) {
    if (!g_log)
        return;
    if (g_exitAtFirst) {
        // On the server, not just queued: the frame is what a person sees.
        if (dpy)
            XSync(dpy, False);
        g_log->firstFrameNs = vbench::now_ns();
        g_log->firstFrameHwmKb = peak_rss_kb();
        g_log->count.store(1, std::memory_order_release);
        _exit(0);
    }
    std::uint32_t i = g_log->count.load(std::memory_order_relaxed);
    vbench::FrameRecord& r = g_log->frames[i % vbench::FrameLog::kCapacity];
    r.ns = vbench::now_ns();
    r.renderNs = g_clearNs ? r.ns - g_clearNs : 0;
    g_clearNs = 0;
    r.angleX = g_angleX;
    r.angleZ = g_angleZ;
    if (i == 0) {
        g_log->firstFrameNs = r.ns;
        g_log->firstFrameHwmKb = peak_rss_kb();
    }
    g_log->count.store(i + 1, std::memory_order_release);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    static SwapFn real = next<SwapFn>("glXSwapBuffers");
    real(dpy, drawable);
    presented(dpy);
}

__attribute__((visibility("default"))) void glFlush() {
    static FlushFn real = next<FlushFn>("glFlush");
    real();
    presented(glXGetCurrentDisplay());
}

__attribute__((visibility("default"))) void glClear(GLbitfield mask) {
    static ClearFn real = next<ClearFn>("glClear");
    if (!g_clearNs)
        g_clearNs = vbench::now_ns();
    real(mask);
}

// The cube's two rotations, about X and then about Z, carry its angles.
__attribute__((visibility("default"))) void glRotated(GLdouble angle, GLdouble x, GLdouble y,
                                                      GLdouble z) {
    static RotateFn real = next<RotateFn>("glRotated");
    if (x == 1.0 && y == 0.0 && z == 0.0)
        g_angleX = angle;
    else if (x == 0.0 && y == 0.0 && z == 1.0)
        g_angleZ = angle;
    real(angle, x, y, z);
}
}
