// SPDX-License-Identifier: MIT
// The X connection, X error trapping, the end of a lost connection, and the
// per-thread last error.
#include "core.h"
#include "session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace plat {

namespace {

Session* g_session = nullptr; // owned: made at open, deleted at close
thread_local DWORD t_lastError = ERROR_SUCCESS;
SeamGate g_seamGate = nullptr;

// Xlib calls this when the connection breaks. Whatever state the program is
// in, it cannot go on: one line, status 1, and no static destructors, which
// would talk to the dead connection again.
int on_connection_lost(Display*) {
    const Session* s = open_session();
    std::fprintf(stderr, "%s: lost the connection to the X display \"%s\"\n",
                 s ? s->program.c_str() : "", s ? s->displayName.c_str() : "");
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
    Session* s = open_session();
    if (!s)
        return 0;
    if (!dpy || dpy != s->display) {
        if (s->chaining || !s->previousErrorHandler ||
            s->previousErrorHandler == s->xlibDefaultErrorHandler)
            return 0;
        s->chaining = true;
        int result = s->previousErrorHandler(dpy, event);
        s->chaining = false;
        return result;
    }
    for (XErrorTrap* trap = s->innermostTrap; trap; trap = trap->outer_) {
        if (event->serial >= trap->firstSerial_) {
            if (trap->code_ == 0)
                trap->code_ = event->error_code;
            return 0;
        }
    }
    ++s->unexpectedErrors;
#ifndef NDEBUG
    char text[128] = "";
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error outside a trap: %s (request %d.%d, resource 0x%lx)\n",
                 s->program.c_str(), text, event->request_code, event->minor_code,
                 event->resourceid);
#endif
    return 0;
}

Session* open_session() {
    return g_session;
}

Display* display() {
    return g_session ? session().display : nullptr;
}
int screen() {
    return g_session ? DefaultScreen(session().display) : 0;
}
const char* program_name() {
    return g_session ? session().program.c_str() : "";
}
int unexpected_x_errors() {
    return g_session ? session().unexpectedErrors : 0;
}

XErrorTrap::XErrorTrap() {
    if (!g_session)
        return;
    Session& s = session();
    firstSerial_ = NextRequest(s.display);
    outer_ = s.innermostTrap;
    s.innermostTrap = this;
    active_ = true;
}

XErrorTrap::~XErrorTrap() {
    if (!active_)
        return;
    finish();
    // Traps nest strictly, so this one is the innermost.
    session().innermostTrap = outer_;
}

int XErrorTrap::finish() {
    if (!finished_ && g_session) {
        // A reply Xlib read for the last request made (GLX binding asks for
        // the drawable's size) came after every error of the requests before
        // it, and those errors went through the handler first: no sync then.
        // XNextRequest, unlike the macro, counts requests made through XCB.
        Display* d = session().display;
        if (XNextRequest(d) - 1 != LastKnownRequestProcessed(d))
            XSync(d, False);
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

Session::Session(Display* d, std::string programName, std::string name)
    : display(d), program(std::move(programName)), displayName(std::move(name)) {
    const char* names[] = {
#define VANTRIC_ATOM_NAME(name) #name,
        VANTRIC_ATOMS(VANTRIC_ATOM_NAME)
#undef VANTRIC_ATOM_NAME
    };
    Atom* fields[] = {
#define VANTRIC_ATOM_ADDRESS(name) &atoms.name,
        VANTRIC_ATOMS(VANTRIC_ATOM_ADDRESS)
#undef VANTRIC_ATOM_ADDRESS
    };
    constexpr int kCount = static_cast<int>(sizeof names / sizeof names[0]);
    Atom interned[kCount] = {};
    XInternAtoms(d, const_cast<char**>(names), kCount, False, interned);
    for (int i = 0; i < kCount; ++i)
        *fields[i] = interned[i];
}

Session::~Session() {
    for (int part = kParts - 1; part >= 0; --part)
        parts_[part].reset();
    XCloseDisplay(display);
    // Give back the handlers found at open, unless someone replaced ours since.
    if (XErrorHandler current = XSetErrorHandler(previousErrorHandler); current != record_x_error)
        XSetErrorHandler(current);
    if (XIOErrorHandler current = XSetIOErrorHandler(previousIOErrorHandler);
        current != on_connection_lost)
        XSetIOErrorHandler(current);
}

namespace core {
void close_connection() {
    // The parts' states go while the session is still the open one: their
    // destructors may talk to the server.
    delete g_session;
    g_session = nullptr;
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
    if (g_session)
        return TRUE;
    std::string program = programName ? programName : "";
    const char* name = std::getenv("DISPLAY");
    std::string displayName = name ? name : "";
    // An unset or empty DISPLAY names no display; do not let Xlib guess one.
    Display* d = displayName.empty() ? nullptr : XOpenDisplay(displayName.c_str());
    if (!d) {
        std::fprintf(stderr, "%s: cannot open display \"%s\"\n", program.c_str(),
                     displayName.c_str());
        return FALSE;
    }
    // A write to a dead connection must end in the handler's one line, not
    // in a silent SIGPIPE.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    // Installing null puts Xlib's default back and the next call returns it:
    // that is how the default (which exits) is told from a handler of the caller's.
    g_session = new Session(d, std::move(program), std::move(displayName));
    g_session->previousErrorHandler = XSetErrorHandler(nullptr);
    g_session->xlibDefaultErrorHandler = XSetErrorHandler(record_x_error);
    g_session->previousIOErrorHandler = XSetIOErrorHandler(on_connection_lost);
    XSetIOErrorExitHandler(d, on_connection_lost_exit, nullptr);
    core::enable_detectable_autorepeat();
    return TRUE;
}
