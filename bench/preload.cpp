// SPDX-License-Identifier: MIT
// LD_PRELOAD library over glXSwapBuffers and glFlush: logs each presented
// frame (time, time since its first glClear, and the cube angles from its
// glRotated calls) into the shared frame log, and times the calls a start-up
// is made of. With VBENCH_EXIT_AT_FIRST=1 it syncs the first frame to the X
// server, notes the time and the peak resident size, and ends the process
// at once: that is the start-up measurement, taken without changing the
// program. With VBENCH_COMPLETE_AT=N as well, it ends once the window is
// complete instead: the first frame out and N text draws (the menu titles)
// synced to the server, noting that moment too.
#include "frame_log.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

vbench::FrameLog* g_log = nullptr;
bool g_exitAtFirst = false;
int g_completeAt = 0; // text draws that complete the window; 0 = end at the first frame
int g_textDraws = 0;
double g_angleX = 0.0, g_angleZ = 0.0;
std::int64_t g_clearNs = 0; // the current frame's first glClear

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times one call into its step; the first call's start and end are kept.
class Timed {
public:
    explicit Timed(vbench::Step step) : step_(step), start_(vbench::now_ns()) {}
    ~Timed() {
        if (!g_log)
            return;
        const std::int64_t end = vbench::now_ns();
        vbench::StepStat& s = g_log->steps[step_];
        if (s.calls++ == 0) {
            s.firstStartNs = start_;
            s.firstEndNs = end;
        }
        s.totalNs += end - start_;
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    vbench::Step step_;
    std::int64_t start_;
};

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
    Timed loaded(vbench::kLoaded);
    const char* path = std::getenv(vbench::kLogEnv);
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // A file shorter than the log would fault on the first frame.
    struct stat st {};
    if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < sizeof(vbench::FrameLog)) {
        close(fd);
        return;
    }
    void* p = mmap(nullptr, sizeof(vbench::FrameLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p != MAP_FAILED)
        g_log = static_cast<vbench::FrameLog*>(p);
    const char* exitAtFirst = std::getenv(vbench::kExitEnv);
    g_exitAtFirst = exitAtFirst && std::strcmp(exitAtFirst, "1") == 0;
    if (const char* completeAt = std::getenv(vbench::kCompleteEnv))
        g_completeAt = std::atoi(completeAt);
}

// Start-up runs: the first frame and the complete window, each synced to the
// server before its time is taken; the process ends at the last of them.
void startup_event(Display* dpy, bool frame) {
    if (frame && g_log->firstFrameNs == 0) {
        if (dpy)
            XSync(dpy, False);
        g_log->firstFrameNs = vbench::now_ns();
        g_log->firstFrameHwmKb = peak_rss_kb();
        g_log->count.store(1, std::memory_order_release);
    }
    const bool complete = g_completeAt > 0 && g_textDraws >= g_completeAt;
    if (g_log->firstFrameNs == 0 || (g_completeAt > 0 && !complete))
        return;
    if (complete) {
        if (dpy)
            XSync(dpy, False);
        g_log->completeNs = vbench::now_ns();
    }
    _exit(0);
}

void presented(Display* dpy) {
    if (!g_log)
        return;
    if (g_exitAtFirst) {
        // On the server, not just queued: the frame is what a person sees.
        startup_event(dpy, true);
        return;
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

// Xft's and fontconfig's, declared here with opaque types so that their
// headers need not come in.
extern "C" void* XftFontOpenName(Display*, int, const char*);
extern "C" void* XftFontOpenPattern(Display*, void*);
extern "C" void XftDrawStringUtf8(void*, const void*, void*, int, int, const unsigned char*, int);
extern "C" Display* XftDrawDisplay(void*);
extern "C" int FcInit();
extern "C" void* FcInitLoadConfigAndFonts();

// Each wrapper calls the next definition of its own name, with its own type.
#define VBENCH_REAL(name) static const auto real = next<decltype(&::name)>(#name)
#define VBENCH_EXPORT extern "C" __attribute__((visibility("default")))

VBENCH_EXPORT void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    VBENCH_REAL(glXSwapBuffers);
    real(dpy, drawable);
    presented(dpy);
}

VBENCH_EXPORT void glFlush() {
    VBENCH_REAL(glFlush);
    real();
    presented(glXGetCurrentDisplay());
}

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

VBENCH_EXPORT Display* XOpenDisplay(const char* name) {
    VBENCH_REAL(XOpenDisplay);
    Timed t(vbench::kOpenDisplay);
    return real(name);
}

VBENCH_EXPORT GLXFBConfig* glXChooseFBConfig(Display* dpy, int screen, const int* attribs,
                                             int* count) {
    VBENCH_REAL(glXChooseFBConfig);
    Timed t(vbench::kGlxConfigs);
    return real(dpy, screen, attribs, count);
}

VBENCH_EXPORT GLXFBConfig* glXGetFBConfigs(Display* dpy, int screen, int* count) {
    VBENCH_REAL(glXGetFBConfigs);
    Timed t(vbench::kGlxConfigs);
    return real(dpy, screen, count);
}

VBENCH_EXPORT int glXGetFBConfigAttrib(Display* dpy, GLXFBConfig config, int attribute,
                                       int* value) {
    VBENCH_REAL(glXGetFBConfigAttrib);
    Timed t(vbench::kGlxAttribs);
    return real(dpy, config, attribute, value);
}

VBENCH_EXPORT GLXContext glXCreateNewContext(Display* dpy, GLXFBConfig config, int renderType,
                                             GLXContext share, Bool direct) {
    VBENCH_REAL(glXCreateNewContext);
    Timed t(vbench::kCreateContext);
    return real(dpy, config, renderType, share, direct);
}

VBENCH_EXPORT GLXContext glXCreateContext(Display* dpy, XVisualInfo* vis, GLXContext share,
                                          Bool direct) {
    VBENCH_REAL(glXCreateContext);
    Timed t(vbench::kCreateContext);
    return real(dpy, vis, share, direct);
}

VBENCH_EXPORT Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read,
                                         GLXContext ctx) {
    VBENCH_REAL(glXMakeContextCurrent);
    Timed t(vbench::kMakeCurrent);
    return real(dpy, draw, read, ctx);
}

VBENCH_EXPORT Bool glXMakeCurrent(Display* dpy, GLXDrawable draw, GLXContext ctx) {
    VBENCH_REAL(glXMakeCurrent);
    Timed t(vbench::kMakeCurrent);
    return real(dpy, draw, ctx);
}

VBENCH_EXPORT Window XCreateWindow(Display* dpy, Window parent, int x, int y, unsigned width,
                                   unsigned height, unsigned border, int depth, unsigned cls,
                                   Visual* visual, unsigned long mask,
                                   XSetWindowAttributes* attributes) {
    VBENCH_REAL(XCreateWindow);
    Timed t(vbench::kCreateWindow);
    return real(dpy, parent, x, y, width, height, border, depth, cls, visual, mask, attributes);
}

VBENCH_EXPORT int FcInit() {
    VBENCH_REAL(FcInit);
    Timed t(vbench::kFontconfig);
    return real();
}

VBENCH_EXPORT void* FcInitLoadConfigAndFonts() {
    VBENCH_REAL(FcInitLoadConfigAndFonts);
    Timed t(vbench::kFontconfig);
    return real();
}

VBENCH_EXPORT void* XftFontOpenName(Display* dpy, int screen, const char* name) {
    VBENCH_REAL(XftFontOpenName);
    Timed t(vbench::kFonts);
    return real(dpy, screen, name);
}

VBENCH_EXPORT void* XftFontOpenPattern(Display* dpy, void* pattern) {
    VBENCH_REAL(XftFontOpenPattern);
    Timed t(vbench::kFonts);
    return real(dpy, pattern);
}

VBENCH_EXPORT int XMapWindow(Display* dpy, Window w) {
    VBENCH_REAL(XMapWindow);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT int XMapRaised(Display* dpy, Window w) {
    VBENCH_REAL(XMapRaised);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT int XMapSubwindows(Display* dpy, Window w) {
    VBENCH_REAL(XMapSubwindows);
    Timed t(vbench::kMapWindow);
    return real(dpy, w);
}

VBENCH_EXPORT void XftDrawStringUtf8(void* draw, const void* color, void* font, int x, int y,
                                     const unsigned char* text, int length) {
    VBENCH_REAL(XftDrawStringUtf8);
    {
        Timed t(vbench::kText);
        real(draw, color, font, x, y, text, length);
    }
    ++g_textDraws;
    if (g_log && g_exitAtFirst) {
        static const auto displayOf = next<decltype(&::XftDrawDisplay)>("XftDrawDisplay");
        startup_event(displayOf ? displayOf(draw) : nullptr, false);
    }
}
