// SPDX-License-Identifier: MIT
// The session: one open display connection and everything the parts keep for
// it. PlatformOpenDisplay makes it, PlatformCloseDisplay ends it; a part's
// state lives inside it, so nothing of one connection can reach the next.
#pragma once

#include "internal.h"

#include <cassert>
#include <memory>
#include <string>
#include <thread>

namespace plat {

// The atoms the layer uses, interned together when the display opens. One
// list, so a field and its name cannot drift apart.
#define VANTRIC_ATOMS(X)                                                                           \
    X(UTF8_STRING)                                                                                 \
    X(WM_PROTOCOLS)                                                                                \
    X(WM_DELETE_WINDOW)                                                                            \
    X(WM_COLORMAP_WINDOWS)                                                                         \
    X(_MOTIF_WM_HINTS)                                                                             \
    X(_NET_WM_NAME)                                                                                \
    X(_NET_WM_ICON_NAME)                                                                           \
    X(_NET_WM_ICON)                                                                                \
    X(_NET_WM_PID)                                                                                 \
    X(_NET_WM_PING)                                                                                \
    X(_NET_WM_STATE)                                                                               \
    X(_NET_WM_STATE_MAXIMIZED_VERT)                                                                \
    X(_NET_WM_STATE_MAXIMIZED_HORZ)                                                                \
    X(_NET_WM_STATE_MODAL)                                                                         \
    X(_NET_WM_WINDOW_TYPE)                                                                         \
    X(_NET_WM_WINDOW_TYPE_DIALOG)                                                                  \
    X(_NET_FRAME_EXTENTS)                                                                          \
    X(_NET_REQUEST_FRAME_EXTENTS)                                                                  \
    X(_NET_SUPPORTED)                                                                              \
    X(_NET_SUPPORTING_WM_CHECK)                                                                    \
    X(_NET_CURRENT_DESKTOP)                                                                        \
    X(_NET_WORKAREA)

struct Atoms {
#define VANTRIC_ATOM_FIELD(name) Atom name = 0;
    VANTRIC_ATOMS(VANTRIC_ATOM_FIELD)
#undef VANTRIC_ATOM_FIELD
};

// What a part keeps for the session's life (core::State, gl::State,
// ui::State). Each is made on the part's first use, so a part left out of the
// build costs nothing.
class PartState {
public:
    virtual ~PartState() = default;
};

class Session {
public:
    // Destroyed in reverse: ui first (it frees fonts on the server), the
    // connection last.
    enum Part { kCore, kGl, kUi, kParts };

    Session(Display* display, std::string program, std::string displayName);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Display* const display;
    const std::string program;     // as given to PlatformOpenDisplay
    const std::string displayName; // $DISPLAY
    Atoms atoms;

    // The X error traps alive on this connection (innermost first) and the
    // errors none of them claimed (connection.cpp).
    XErrorTrap* innermostTrap = nullptr;
    int unexpectedErrors = 0;
    // The handlers that were in place before ours, given back at close. Errors
    // of other connections go on to the error handler unless it is Xlib's
    // default, which would end the process.
    XErrorHandler previousErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
    XErrorHandler xlibDefaultErrorHandler = nullptr;
    // A handler that chains back to us (installed after us, then found at a
    // later open) must not send an error round forever.
    bool chaining = false;

    template <class S> S& state() {
        std::unique_ptr<PartState>& slot = parts_[S::kPart];
        if (!slot)
            slot = std::make_unique<S>();
        return static_cast<S&>(*slot);
    }
    std::thread::id thread() const { return thread_; }

private:
    std::unique_ptr<PartState> parts_[kParts];
    std::thread::id thread_ = std::this_thread::get_id(); // the one that opened it
};

// The open session, or null; no thread check, for Xlib's error handlers,
// which also see other connections' errors on other threads.
Session* open_session();

// The open session. The layer has one thread: debug builds check that the
// caller is the one that opened the display.
inline Session& session() {
    Session* s = open_session();
    assert(s && "no display is open");
    assert(s->thread() == std::this_thread::get_id() && "the layer is used from one thread");
    return *s;
}

} // namespace plat
