// SPDX-License-Identifier: MIT
// The session's opening and closing, the per-thread last error and the seam's
// gate. The connection itself is the backend's (x11/connection.cpp).
#include "backend_choice.h"
#include "core.h"
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
SeamGate g_seamGate = nullptr;

std::unique_ptr<Backend> open_wayland(const std::string& program, std::string* why) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Unset names no compositor: do not let the library guess one.
    if (!name || !*name) {
        *why = "no Wayland compositor (WAYLAND_DISPLAY unset)";
        return nullptr;
    }
    auto open = reinterpret_cast<WaylandEntry>(module_entry(kWaylandModule, kWaylandEntry, why));
    if (!open) {
        *why = "no Wayland backend (" + *why + ")";
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<Backend> backend(open(program.c_str(), &reason));
    if (!backend)
        *why = std::string("no Wayland compositor \"") + name + "\" (" + reason + ")";
    return backend;
}

std::string display_name(BackendKind kind) {
    const char* name = std::getenv(kind == BackendKind::X11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    return name ? name : "";
}

} // namespace

const char* program_name() {
    return g_session ? session().program.c_str() : "";
}

void set_seam_gate(SeamGate gate) {
    g_seamGate = gate;
}
bool seam_says_fail(SeamCall call) {
    return g_seamGate && g_seamGate(call);
}

Session::Session(std::string programName) : program(std::move(programName)) {}

Session::~Session() {
    for (int part = kParts - 1; part >= 0; --part)
        parts_[part].reset();
    backend.reset();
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
    // The session is there before the connection, so a connection lost while
    // it opens is told with the program's name.
    g_session = new Session(programName ? programName : "");
    const std::string& program = g_session->program;
    const std::vector<BackendKind> order =
        backends_to_try(std::getenv("VANTRIC_BACKEND"), std::getenv("WAYLAND_DISPLAY"));
    std::vector<std::string> whys;
    for (BackendKind kind : order) {
        std::string why;
        // X11 alone says why itself, in the line it has always given.
        std::string* quiet = order.size() > 1 ? &why : nullptr;
        g_session->backend =
            kind == BackendKind::X11 ? open_x11(program, quiet) : open_wayland(program, &why);
        if (g_session->backend)
            return TRUE;
        whys.push_back(why);
    }
    if (whys.size() > 1)
        std::fprintf(stderr, "%s\n",
                     no_display_line(program, display_name(order[0]), whys[0], whys[1]).c_str());
    core::close_connection();
    return FALSE;
}
