// SPDX-License-Identifier: MIT
#include "egl_formats.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace plat::wl {

namespace {

EGLint attrib(EGLDisplay d, EGLConfig c, EGLint name) {
    EGLint value = 0;
    return eglGetConfigAttrib(d, c, name, &value) ? value : 0;
}

// A window format: draws OpenGL into a window, in RGB on the main plane,
// opaque, with integer channels (a descriptor has no words for float ones).
bool window_format(EGLDisplay d, EGLConfig c) {
    return (attrib(d, c, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) &&
           (attrib(d, c, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
           attrib(d, c, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER && attrib(d, c, EGL_LEVEL) == 0 &&
           attrib(d, c, EGL_TRANSPARENT_TYPE) == EGL_NONE &&
           attrib(d, c, EGL_COLOR_COMPONENT_TYPE_EXT) != EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT;
}

gl::FormatRecord read_record(EGLDisplay d, EGLConfig c) {
    gl::FormatRecord r;
    r.redBits = attrib(d, c, EGL_RED_SIZE);
    r.greenBits = attrib(d, c, EGL_GREEN_SIZE);
    r.blueBits = attrib(d, c, EGL_BLUE_SIZE);
    r.alphaBits = attrib(d, c, EGL_ALPHA_SIZE);
    // EGL gives a channel's size, not its place. Mesa's Wayland configs are
    // the wl_shm formats (A)RGB 2-10-10-10, (A)RGB 8-8-8-8 and RGB 5-6-5,
    // laid out blue from bit 0 up, then green, red and alpha, as X visuals
    // lay out the same depths.
    r.blueShift = 0;
    r.greenShift = r.blueBits;
    r.redShift = r.greenShift + r.greenBits;
    r.alphaShift = r.alphaBits > 0 ? r.redShift + r.redBits : 0;
    r.depthBits = attrib(d, c, EGL_DEPTH_SIZE);
    r.stencilBits = attrib(d, c, EGL_STENCIL_SIZE);
    r.samples = attrib(d, c, EGL_SAMPLE_BUFFERS) ? attrib(d, c, EGL_SAMPLES) : 0;
    switch (attrib(d, c, EGL_CONFIG_CAVEAT)) {
    case EGL_SLOW_CONFIG:
        r.caveat = gl::Caveat::Slow;
        break;
    case EGL_NON_CONFORMANT_CONFIG:
        r.caveat = gl::Caveat::NonConformant;
        break;
    default:
        r.caveat = gl::Caveat::NoCaveat;
        break;
    }
    // EGL has no accumulation, aux or stereo buffers: they stay none.
    return r;
}

// Mesa gives a display drawn in software a device with EGL_MESA_device_software.
bool software_device(EGLDisplay d) {
    auto queryDisplay = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
        eglGetProcAddress("eglQueryDisplayAttribEXT"));
    auto queryDevice = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    EGLAttrib device = 0;
    if (!queryDisplay || !queryDevice || !queryDisplay(d, EGL_DEVICE_EXT, &device) || !device)
        return false;
    const char* ext = queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
    return ext && std::strstr(ext, "EGL_MESA_device_software");
}

} // namespace

EglFormats::EglFormats(EGLDisplay display) {
    EGLint n = 0;
    if (display == EGL_NO_DISPLAY || !eglGetConfigs(display, nullptr, 0, &n) || n <= 0)
        return;
    std::vector<EGLConfig> all(static_cast<size_t>(n));
    if (!eglGetConfigs(display, all.data(), n, &n))
        return;
    all.resize(static_cast<size_t>(n));
    std::erase_if(all, [&](EGLConfig c) { return !window_format(display, c); });
    // Each id read once: a read costs about a microsecond, a sort's
    // comparisons would make it a thousand reads before the first frame.
    std::vector<std::pair<EGLint, EGLConfig>> byId;
    byId.reserve(all.size());
    for (EGLConfig c : all)
        byId.emplace_back(attrib(display, c, EGL_CONFIG_ID), c);
    std::sort(byId.begin(), byId.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, c] : byId) {
        gl::FormatRecord r = read_record(display, c);
        for (bool doubleBuffer : {true, false}) {
            r.doubleBuffer = doubleBuffer;
            r.index = static_cast<int>(records_.size()) + 1;
            records_.push_back(r);
            configs_.push_back(c);
        }
    }
    software_ = software_device(display);
}

const gl::FormatRecord* EglFormats::record(int index) const {
    return index >= 1 && index <= count() ? &records_[static_cast<size_t>(index - 1)] : nullptr;
}

EGLConfig EglFormats::config(int index) const {
    return index >= 1 && index <= count() ? configs_[static_cast<size_t>(index - 1)] : nullptr;
}

std::optional<PIXELFORMATDESCRIPTOR> EglFormats::describe(int index) const {
    const gl::FormatRecord* r = record(index);
    if (!r)
        return std::nullopt;
    return gl::describe_format(*r, software_);
}

int EglFormats::choose(const PIXELFORMATDESCRIPTOR& request) const {
    return gl::choose_format(request, records_);
}

} // namespace plat::wl
