// SPDX-License-Identifier: MIT
// The X11 backend's connection: opening the display, the atoms, X error
// trapping, and the end of a lost connection.
#include "x11/connection.h"
#include "poll_with.h"
#include "session.h"
#include "x11/fonts.h"

#include <X11/XKBlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace plat::x11 {

namespace {

// The session owns the connection; this is how Xlib's handlers find it, from
// its first request to its last (they also see other connections' errors, on
// other threads, so they make no thread check).
Connection* g_connection = nullptr;

// Xlib calls this when the connection breaks. Whatever state the program is
// in, it cannot go on: one line, status 1, and no static destructors, which
// would talk to the dead connection again.
int on_connection_lost(Display*) {
    const Session* s = open_session();
    std::fprintf(stderr, "%s: lost the connection to the X display \"%s\"\n",
                 s ? s->program.c_str() : "",
                 g_connection ? g_connection->displayName.c_str() : "");
    std::fflush(nullptr);
    _exit(1);
}

void on_connection_lost_exit(Display*, void*) {
    // Only reached if the handler above ever returns.
    _exit(1);
}

} // namespace

Connection& connection() {
    (void)session();
    return *g_connection;
}

Connection* connection_if_open() {
    return g_connection;
}

// Every X error lands here. An error of our connection goes to the innermost
// trap that was alive when the failing request was made; errors no trap claims
// are counted (and told in debug builds), never fatal.
int record_x_error(Display* dpy, XErrorEvent* event) {
    Connection* c = g_connection;
    if (!c)
        return 0;
    if (!dpy || dpy != c->display) {
        if (c->chaining || !c->previousErrorHandler ||
            c->previousErrorHandler == c->xlibDefaultErrorHandler)
            return 0;
        c->chaining = true;
        int result = c->previousErrorHandler(dpy, event);
        c->chaining = false;
        return result;
    }
    for (XErrorTrap* trap = c->innermostTrap; trap; trap = trap->outer_) {
        if (event->serial >= trap->firstSerial_) {
            if (trap->code_ == 0)
                trap->code_ = event->error_code;
            return 0;
        }
    }
    ++c->unexpectedErrors;
#ifndef NDEBUG
    char text[128] = "";
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    const Session* s = open_session();
    std::fprintf(stderr, "%s: X error outside a trap: %s (request %d.%d, resource 0x%lx)\n",
                 s ? s->program.c_str() : "", text, event->request_code, event->minor_code,
                 event->resourceid);
#endif
    return 0;
}

Display* display() {
    return g_connection ? connection().display : nullptr;
}
int screen() {
    return g_connection ? DefaultScreen(connection().display) : 0;
}
const Atoms& atoms() {
    return connection().atoms;
}
int unexpected_x_errors() {
    return g_connection ? connection().unexpectedErrors : 0;
}

XErrorTrap::XErrorTrap() {
    if (!g_connection)
        return;
    Connection& c = connection();
    firstSerial_ = NextRequest(c.display);
    outer_ = c.innermostTrap;
    c.innermostTrap = this;
    active_ = true;
}

XErrorTrap::~XErrorTrap() {
    if (!active_)
        return;
    finish();
    // Traps nest strictly, so this one is the innermost.
    connection().innermostTrap = outer_;
}

int XErrorTrap::finish() {
    if (!finished_ && g_connection) {
        // A reply Xlib read for the last request made (GLX binding asks for
        // the drawable's size) came after every error of the requests before
        // it, and those errors went through the handler first: no sync then.
        // XNextRequest, unlike the macro, counts requests made through XCB.
        Display* d = connection().display;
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

Connection::Connection(Display* d, std::string name) : display(d), displayName(std::move(name)) {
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

Connection::~Connection() {
    glxFormats.reset();
    fonts.reset();
    for (auto& [window, gc] : fillGCs)
        XFreeGC(display, gc);
    XCloseDisplay(display);
    // Give back the handlers found at open, unless someone replaced ours since.
    if (XErrorHandler current = XSetErrorHandler(previousErrorHandler); current != record_x_error)
        XSetErrorHandler(current);
    if (XIOErrorHandler current = XSetIOErrorHandler(previousIOErrorHandler);
        current != on_connection_lost)
        XSetIOErrorHandler(current);
    g_connection = nullptr;
}

void Connection::wait(std::span<pollfd> also, int timeoutMs) {
    XFlush(display);
    while (XPending(display) == 0) {
        // A broken connection wakes poll too; XPending then ends the process.
        PollResult r = poll_with(ConnectionNumber(display), also, timeoutMs);
        if (r != PollResult::kConnection)
            return;
    }
}

void Connection::flush() {
    XFlush(display);
}

} // namespace plat::x11

namespace plat {

std::unique_ptr<Backend> open_x11(const std::string& program, std::string* why) {
    using namespace x11;
    const char* name = std::getenv("DISPLAY");
    std::string displayName = name ? name : "";
    // An unset or empty DISPLAY names no display; do not let Xlib guess one.
    Display* d = displayName.empty() ? nullptr : XOpenDisplay(displayName.c_str());
    if (!d) {
        if (why)
            *why = displayName.empty() ? "no X display (DISPLAY unset)"
                                       : "no X display \"" + displayName + "\"";
        else
            std::fprintf(stderr, "%s: cannot open display \"%s\"\n", program.c_str(),
                         displayName.c_str());
        return nullptr;
    }
    // A write to a dead connection must end in the handler's one line, not
    // in a silent SIGPIPE.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    auto c = std::make_unique<Connection>(d, std::move(displayName));
    g_connection = c.get();
    // Installing null puts Xlib's default back and the next call returns it:
    // that is how the default (which exits) is told from a handler of the caller's.
    c->previousErrorHandler = XSetErrorHandler(nullptr);
    c->xlibDefaultErrorHandler = XSetErrorHandler(record_x_error);
    c->previousIOErrorHandler = XSetIOErrorHandler(on_connection_lost);
    XSetIOErrorExitHandler(d, on_connection_lost_exit, nullptr);
    // Key repeat sends presses only.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    return c;
}

} // namespace plat
