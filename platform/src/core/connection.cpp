// SPDX-License-Identifier: MIT
// The session's opening and closing, the per-thread last error and the seam's
// gate. The connection itself is the backend's (x11/connection.cpp).
#include "core.h"
#include "session.h"

#include <string>

namespace plat {

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
SeamGate g_seamGate = nullptr;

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
    g_session->backend = open_x11(g_session->program);
    if (!g_session->backend) {
        core::close_connection();
        return FALSE;
    }
    return TRUE;
}
