// SPDX-License-Identifier: MIT
// OpenGL on a Wayland connection through EGL: the EGL display made from the
// connection, its window formats (egl_formats.h), and rendering contexts.
// Views draw through GlView (gl_view.h).
#pragma once

#include "egl_formats.h"

#include <EGL/egl.h>

#include <memory>
#include <optional>
#include <string>

namespace plat::wl {

class Display;

class Egl {
public:
    // Null when EGL has no display for the connection or no desktop OpenGL;
    // *why says which.
    static std::unique_ptr<Egl> open(Display& display, std::string* why);
    ~Egl();
    Egl(const Egl&) = delete;
    Egl& operator=(const Egl&) = delete;

    EGLDisplay display() const { return display_; }
    const EglFormats& formats() const { return *formats_; }

private:
    explicit Egl(EGLDisplay display);
    EGLDisplay display_;
    std::optional<EglFormats> formats_;
};

// A rendering context for the views of one format (its EGL config).
class EglContext {
public:
    EglContext(const Egl& egl, EGLConfig config);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool ok() const { return context_ != EGL_NO_CONTEXT; }
    EGLContext context() const { return context_; }
    EGLConfig config() const { return config_; }

private:
    EGLDisplay display_;
    EGLConfig config_;
    EGLContext context_;
};

} // namespace plat::wl
