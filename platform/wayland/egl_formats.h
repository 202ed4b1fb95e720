// SPDX-License-Identifier: MIT
// The Wayland backend's pixel formats: the EGL configs of a display that
// draw OpenGL into a window, as the format records of gl/ranking.h, so that
// DescribePixelFormat's description and ChoosePixelFormat's ranking are the
// ones the X11 backend gives its GLX configs.
//
// EGL has no single-buffered window: a window surface always draws into a
// back buffer and shows it when it is swapped. Each config therefore gives
// two formats, double-buffered and single-buffered; a window with the
// single-buffered one is presented when its paint ends, so a program that
// only flushes still shows its picture.
//
// Numbering, from 1: the configs in the order of their EGL_CONFIG_ID, each
// as its double-buffered format then its single-buffered one. eglGetConfigs
// promises no order, while a config's id is its driver's fixed name for it,
// so a program that keeps a format number gets the same format on every run
// with the same driver. GLX numbers its configs in glXChooseFBConfig's
// sorted order instead; the numbers differ between the backends, what the
// ranking chooses for a request does not.
#pragma once

#include "gl/ranking.h"

#include <EGL/egl.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace plat::wl {

class EglFormats {
public:
    // Lists the configs of an initialised display; none if it has none.
    explicit EglFormats(EGLDisplay display);

    int count() const { return static_cast<int>(records_.size()); }
    const gl::FormatRecord* record(int index) const; // null out of range
    EGLConfig config(int index) const;               // null out of range
    // Whether the display's driver draws in software (Mesa's llvmpipe does).
    bool software() const { return software_; }

    // DescribePixelFormat's descriptor; none for an index out of range.
    std::optional<PIXELFORMATDESCRIPTOR> describe(int index) const;
    // ChoosePixelFormat's answer: the best format's index, 0 when none is possible.
    int choose(const PIXELFORMATDESCRIPTOR& request) const;

private:
    // The record with at least these gl::FormatFields read: an attribute is
    // read when something first needs it, as the GLX side does, since each
    // read costs about a microsecond and a display has hundreds.
    const gl::FormatRecord& read(int index, unsigned fields) const;
    // The formats of the configs eglChooseConfig gives for these attributes.
    std::vector<int> matching(const std::vector<EGLint>& attribs, int doubleBuffer) const;

    EGLDisplay display_ = EGL_NO_DISPLAY;
    mutable std::vector<gl::FormatRecord> records_; // index - 1
    mutable std::vector<unsigned> known_;           // index - 1: the fields read or known
    std::vector<EGLConfig> configs_;                // index - 1
    std::unordered_map<EGLConfig, int> slotOf_;     // a config's double-buffered index - 1
    bool software_ = false;
};

} // namespace plat::wl
