// SPDX-License-Identifier: MIT
// The session: one open display connection and everything the parts keep for
// it. PlatformOpenDisplay makes it, PlatformCloseDisplay ends it; a part's
// state lives inside it, so nothing of one connection can reach the next.
#pragma once

#include "backend.h"
#include "internal.h"

#include <cassert>
#include <memory>
#include <string>
#include <thread>

namespace plat {

// What a part keeps for the session's life (core::State, gl::State,
// ui::State). Each is made on the part's first use, so a part left out of the
// build costs nothing.
class PartState {
public:
    virtual ~PartState() = default;
};

class Session {
public:
    // Destroyed in reverse: the accessibility bridge first (it reads the
    // others), ui (it frees fonts on the server), the connection last.
    enum Part { kCore, kGl, kUi, kA11y, kParts };

    explicit Session(std::string program);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string program; // as given to PlatformOpenDisplay
    // The window system's connection (x11/ so far); closed after the parts'
    // states are gone.
    std::unique_ptr<Backend> backend;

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

// The open session, owned: made at open, deleted at close (connection.cpp).
// Inline, as every window look-up passes through it.
inline Session* g_session = nullptr;

// The open session, or null; no thread check, for the backend's error
// handlers, which also see other connections' errors on other threads.
inline Session* open_session() {
    return g_session;
}

// The open session. The layer has one thread: debug builds check that the
// caller is the one that opened the display.
inline Session& session() {
    Session* s = open_session();
    assert(s && "no display is open");
    assert(s->thread() == std::this_thread::get_id() && "the layer is used from one thread");
    return *s;
}

} // namespace plat
