// SPDX-License-Identifier: MIT
// What the binding keeps for one display connection, inside the session: the
// windows' surfaces, the rendering contexts and the one that is current (the
// formats are the backend's). It goes before the connection closes, so the
// contexts are destroyed while the backend can still do so properly.
#pragma once

#include "gl/surfaces.h"
#include "session.h"

#include <unordered_map>

namespace plat::gl {

struct Context {
    GlContext backend = nullptr;
    int format = 0;
    bool current = false;
};

struct State : PartState {
    static constexpr Session::Part kPart = Session::kGl;
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() override; // context.cpp: destroys the contexts

    std::unordered_map<HWND, Surface> surfaces; // windows with a pixel format
    HandleTable<Context, kTagGLRC> contexts;
    // The layer's one thread has at most one context current.
    HGLRC current = nullptr;
    HDC currentDC = nullptr;
};

inline State& state() {
    return session().state<State>();
}

// The window system the open session runs on: it makes and binds what the
// binding keeps records of.
inline Backend& backend() {
    return *session().backend;
}

} // namespace plat::gl
