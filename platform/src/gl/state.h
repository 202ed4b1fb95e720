// SPDX-License-Identifier: MIT
// What the binding keeps for one display connection, inside the session: the
// pixel formats read from GLX, the windows' surfaces, the rendering contexts
// and the one that is current. It goes before the connection closes, so the
// contexts are destroyed while GLX can still do so properly.
#pragma once

#include "gl/surfaces.h"
#include "session.h"

#include <GL/glx.h>

#include <memory>
#include <unordered_map>

namespace plat::gl {

struct Context {
    GLXContext glx = nullptr;
    int format = 0;
    bool current = false;
};

struct Table; // the GLX configs and their format records (configs.cpp)
struct TableDeleter {
    void operator()(Table* table) const;
};

struct State : PartState {
    static constexpr Session::Part kPart = Session::kGl;
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() override; // context.cpp: destroys the contexts

    std::unique_ptr<Table, TableDeleter> configs; // read on first use
    std::unordered_map<HWND, Surface> surfaces;   // windows with a pixel format
    HandleTable<Context, kTagGLRC> contexts;
    // The layer's one thread has at most one context current.
    HGLRC current = nullptr;
    HDC currentDC = nullptr;
};

inline State& state() {
    return session().state<State>();
}

} // namespace plat::gl
