// SPDX-License-Identifier: MIT
// The X connection, X error trapping, the end of a lost connection, and the
// per-thread last error.
#include "core.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace plat {

namespace {

Display* g_display = nullptr;
std::string g_program;
std::string g_displayName;
XErrorTrap* g_innermostTrap = nullptr;
int g_unexpectedErrors = 0;
// The handlers that were in place before ours, given back at close. Errors of
// other connections go on to the error handler unless it is Xlib's default,
// which would end the process.
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIOErrorHandler = nullptr;
XErrorHandler g_xlibDefaultErrorHandler = nullptr;
// A handler that chains back to us (installed after us, then found at a later
// open) must not send an error round forever.
bool g_chaining = false;
thread_local DWORD t_lastError = ERROR_SUCCESS;
SeamGate g_seamGate = nullptr;
constinit std::vector<CloseHook> g_closeHooks;

// Xlib calls this when the connection breaks. Whatever state the program is
// in, it cannot go on: one line, status 1, and no static destructors, which
// would talk to the dead connection again.
int on_connection_lost(Display*) {
    std::fprintf(stderr, "%s: lost the connection to the X display \"%s\"\n", g_program.c_str(),
                 g_displayName.c_str());
    std::fflush(nullptr);
    _exit(1);
}

void on_connection_lost_exit(Display*, void*) {
    // Only reached if the handler above ever returns.
    _exit(1);
}

} // namespace

// Every X error lands here. An error of our connection goes to the innermost
// trap that was alive when the failing request was made; errors no trap claims
// are counted (and told in debug builds), never fatal.
int record_x_error(Display* dpy, XErrorEvent* event) {
    if (!dpy || dpy != g_display) {
        if (g_chaining || !g_previousErrorHandler ||
            g_previousErrorHandler == g_xlibDefaultErrorHandler)
            return 0;
        g_chaining = true;
        int result = g_previousErrorHandler(dpy, event);
        g_chaining = false;
        return result;
    }
    for (XErrorTrap* trap = g_innermostTrap; trap; trap = trap->outer_) {
        if (event->serial >= trap->firstSerial_) {
            if (trap->code_ == 0)
                trap->code_ = event->error_code;
            return 0;
        }
    }
    ++g_unexpectedErrors;
#ifndef NDEBUG
    char text[128] = "";
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error outside a trap: %s (request %d.%d, resource 0x%lx)\n",
                 g_program.c_str(), text, event->request_code, event->minor_code,
                 event->resourceid);
#endif
    return 0;
}

Display* display() {
    return g_display;
}
int screen() {
    return g_display ? DefaultScreen(g_display) : 0;
}
const char* program_name() {
    return g_program.c_str();
}
int unexpected_x_errors() {
    return g_unexpectedErrors;
}

XErrorTrap::XErrorTrap() {
    if (!g_display)
        return;
    firstSerial_ = NextRequest(g_display);
    outer_ = g_innermostTrap;
    g_innermostTrap = this;
    active_ = true;
}

XErrorTrap::~XErrorTrap() {
    if (!active_)
        return;
    finish();
    // Traps nest strictly, so this one is the innermost.
    g_innermostTrap = outer_;
}

int XErrorTrap::finish() {
    if (!finished_ && g_display) {
        XSync(g_display, False);
        finished_ = true;
    }
    return code_;
}

DWORD last_error_from_x(int xErrorCode) {
    switch (xErrorCode) {
    case Success:
        return ERROR_SUCCESS;
    case BadWindow:
    case BadDrawable:
        return ERROR_INVALID_WINDOW_HANDLE;
    case BadValue:
    case BadMatch:
        return ERROR_INVALID_PARAMETER;
    case BadAlloc:
        return ERROR_NOT_ENOUGH_MEMORY;
    case BadAccess:
        return ERROR_ACCESS_DENIED;
    case BadGC:
    case BadPixmap:
    case BadColor:
    case BadCursor:
    case BadFont:
    case BadIDChoice:
        return ERROR_INVALID_HANDLE;
    case BadImplementation:
    case BadRequest:
    case BadLength:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_INVALID_OPERATION;
    }
}

void set_seam_gate(SeamGate gate) {
    g_seamGate = gate;
}
bool seam_says_fail(SeamCall call) {
    return g_seamGate && g_seamGate(call);
}

void add_close_hook(CloseHook hook) {
    g_closeHooks.push_back(hook);
}

namespace core {
void close_connection() {
    for (CloseHook hook : g_closeHooks)
        hook();
    XCloseDisplay(g_display);
    g_display = nullptr;
    // Give back the handlers found at open, unless someone replaced ours since.
    if (XErrorHandler current = XSetErrorHandler(g_previousErrorHandler); current != record_x_error)
        XSetErrorHandler(current);
    if (XIOErrorHandler current = XSetIOErrorHandler(g_previousIOErrorHandler);
        current != on_connection_lost)
        XSetIOErrorHandler(current);
}
} // namespace core

} // namespace plat

DWORD GetLastError() {
    return plat::t_lastError;
}
void SetLastError(DWORD code) {
    plat::t_lastError = code;
}

LPCSTR GetErrorText(DWORD code) {
    switch (code) {
#define VANTRIC_ERROR_TEXT(name, value, text)                                                      \
    case value:                                                                                    \
        return text;
        VANTRIC_ERROR_LIST(VANTRIC_ERROR_TEXT)
#undef VANTRIC_ERROR_TEXT
    default:
        return "Unknown error.";
    }
}

BOOL PlatformOpenDisplay(LPCSTR programName) {
    using namespace plat;
    if (g_display)
        return TRUE;
    g_program = programName ? programName : "";
    const char* name = std::getenv("DISPLAY");
    g_displayName = name ? name : "";
    // An unset or empty DISPLAY names no display; do not let Xlib guess one.
    Display* d = g_displayName.empty() ? nullptr : XOpenDisplay(g_displayName.c_str());
    if (!d) {
        std::fprintf(stderr, "%s: cannot open display \"%s\"\n", g_program.c_str(),
                     g_displayName.c_str());
        return FALSE;
    }
    // A write to a dead connection must end in the handler's one line, not
    // in a silent SIGPIPE.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    // Installing null puts Xlib's default back and the next call returns it:
    // that is how the default (which exits) is told from a handler of the caller's.
    g_previousErrorHandler = XSetErrorHandler(nullptr);
    g_xlibDefaultErrorHandler = XSetErrorHandler(record_x_error);
    g_previousIOErrorHandler = XSetIOErrorHandler(on_connection_lost);
    XSetIOErrorExitHandler(d, on_connection_lost_exit, nullptr);
    g_display = d;
    g_unexpectedErrors = 0;
    core::enable_detectable_autorepeat();
    return TRUE;
}
