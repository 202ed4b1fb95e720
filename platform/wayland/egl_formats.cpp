// SPDX-License-Identifier: MIT
#include "egl_formats.h"

#include "platform/constants.h"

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
// opaque, with integer channels (a descriptor has no words for float ones:
// with EGL_EXT_pixel_format_float, eglChooseConfig's default is fixed point).
// eglChooseConfig's other defaults ask for nothing.
constexpr EGLint kWindowAttribs[] = {
    EGL_SURFACE_TYPE,      EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
    EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_LEVEL,           0,
    EGL_TRANSPARENT_TYPE,  EGL_NONE};

std::vector<EGLConfig> choose_configs(EGLDisplay d, std::vector<EGLint> attribs) {
    attribs.push_back(EGL_NONE);
    EGLint n = 0;
    if (!eglChooseConfig(d, attribs.data(), nullptr, 0, &n) || n <= 0)
        return {};
    std::vector<EGLConfig> configs(static_cast<size_t>(n));
    if (!eglChooseConfig(d, attribs.data(), configs.data(), n, &n))
        return {};
    configs.resize(static_cast<size_t>(n));
    return configs;
}

gl::Caveat caveat_of(EGLint value) {
    switch (value) {
    case EGL_SLOW_CONFIG:
        return gl::Caveat::Slow;
    case EGL_NON_CONFORMANT_CONFIG:
        return gl::Caveat::NonConformant;
    default:
        return gl::Caveat::NoCaveat;
    }
}

// The groups asked for of a config's record; a format's buffering is its
// number's, and EGL has no accumulation, aux or stereo buffers.
void read_fields(EGLDisplay d, EGLConfig c, unsigned fields, gl::FormatRecord& r) {
    if (fields & gl::kCaveatField)
        r.caveat = caveat_of(attrib(d, c, EGL_CONFIG_CAVEAT));
    if (fields & gl::kSamplesField)
        r.samples = attrib(d, c, EGL_SAMPLE_BUFFERS) ? attrib(d, c, EGL_SAMPLES) : 0;
    if (fields & gl::kDepthField)
        r.depthBits = attrib(d, c, EGL_DEPTH_SIZE);
    if (fields & gl::kStencilField)
        r.stencilBits = attrib(d, c, EGL_STENCIL_SIZE);
    if (fields & gl::kColourFields) {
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
    }
}

void copy_fields(const gl::FormatRecord& from, unsigned fields, gl::FormatRecord& to) {
    if (fields & gl::kCaveatField)
        to.caveat = from.caveat;
    if (fields & gl::kSamplesField)
        to.samples = from.samples;
    if (fields & gl::kDepthField)
        to.depthBits = from.depthBits;
    if (fields & gl::kStencilField)
        to.stencilBits = from.stencilBits;
    if (fields & gl::kColourFields) {
        to.redBits = from.redBits, to.redShift = from.redShift;
        to.greenBits = from.greenBits, to.greenShift = from.greenShift;
        to.blueBits = from.blueBits, to.blueShift = from.blueShift;
        to.alphaBits = from.alphaBits, to.alphaShift = from.alphaShift;
    }
}

constexpr unsigned kKnownFields = gl::kBufferingFields | gl::kAccumFields | gl::kAuxField;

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

EglFormats::EglFormats(EGLDisplay display) : display_(display) {
    if (display == EGL_NO_DISPLAY)
        return;
    std::vector<EGLConfig> all = choose_configs(
        display, std::vector<EGLint>(std::begin(kWindowAttribs), std::end(kWindowAttribs)));
    // Each id read once: a sort's comparisons would read it a thousand times.
    std::vector<std::pair<EGLint, EGLConfig>> byId;
    byId.reserve(all.size());
    for (EGLConfig c : all)
        byId.emplace_back(attrib(display, c, EGL_CONFIG_ID), c);
    std::sort(byId.begin(), byId.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, c] : byId) {
        slotOf_.emplace(c, static_cast<int>(records_.size()));
        for (bool doubleBuffer : {true, false}) {
            gl::FormatRecord r;
            r.doubleBuffer = doubleBuffer;
            r.index = static_cast<int>(records_.size()) + 1;
            records_.push_back(r);
            known_.push_back(kKnownFields);
            configs_.push_back(c);
        }
    }
    software_ = software_device(display);
}

// Both formats of a config take what is read of it.
const gl::FormatRecord& EglFormats::read(int index, unsigned fields) const {
    auto slot = static_cast<size_t>(index - 1);
    fields &= ~known_[slot];
    if (fields) {
        gl::FormatRecord& r = records_[slot];
        read_fields(display_, configs_[slot], fields, r);
        size_t other = slot ^ 1u;
        copy_fields(r, fields, records_[other]);
        known_[slot] |= fields;
        known_[other] |= fields;
    }
    return records_[slot];
}

std::vector<int> EglFormats::matching(const std::vector<EGLint>& attribs, int doubleBuffer) const {
    std::vector<int> indices;
    for (EGLConfig c : choose_configs(display_, attribs)) {
        auto it = slotOf_.find(c);
        if (it == slotOf_.end())
            return {}; // not a window config after all: rank every format
        if (doubleBuffer != 0)
            indices.push_back(it->second + 1);
        if (doubleBuffer != 1)
            indices.push_back(it->second + 2);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

const gl::FormatRecord* EglFormats::record(int index) const {
    return index >= 1 && index <= count() ? &read(index, gl::kAllFields) : nullptr;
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

// EGL first picks out the configs with no missing buffer and no caveat (only
// when there are none, every window config), and of those only the
// attributes the rules come to are read.
int EglFormats::choose(const PIXELFORMATDESCRIPTOR& r) const {
    if (count() == 0)
        return 0;
    int doubleBuffer = -1; // -1: either
    if (r.dwFlags & PFD_SUPPORT_GDI)
        doubleBuffer = 0;
    else if (!(r.dwFlags & PFD_DOUBLEBUFFER_DONTCARE))
        doubleBuffer = (r.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
    std::vector<EGLint> attribs(std::begin(kWindowAttribs), std::end(kWindowAttribs));
    if (r.cDepthBits > 0 && !(r.dwFlags & PFD_DEPTH_DONTCARE))
        attribs.insert(attribs.end(), {EGL_DEPTH_SIZE, 1});
    if (r.cStencilBits > 0)
        attribs.insert(attribs.end(), {EGL_STENCIL_SIZE, 1});
    if (r.cAlphaBits > 0)
        attribs.insert(attribs.end(), {EGL_ALPHA_SIZE, 1});
    attribs.insert(attribs.end(), {EGL_CONFIG_CAVEAT, EGL_NONE});
    // EGL has no aux buffers: a request for them misses one in every format.
    std::vector<int> candidates;
    if (r.cAuxBuffers == 0)
        candidates = matching(attribs, doubleBuffer);
    const bool noneMissing = !candidates.empty();
    if (!noneMissing) {
        candidates.resize(static_cast<size_t>(count()));
        for (int i = 0; i < count(); ++i)
            candidates[static_cast<size_t>(i)] = i + 1;
    } else {
        for (int index : candidates) {
            auto slot = static_cast<size_t>(index - 1);
            if (!(known_[slot] & gl::kCaveatField)) {
                records_[slot].caveat = gl::Caveat::NoCaveat;
                known_[slot] |= gl::kCaveatField;
            }
        }
    }
    return gl::choose_format(
        r, candidates,
        [this](int index, unsigned fields) -> const gl::FormatRecord& {
            return read(index, fields);
        },
        noneMissing);
}

} // namespace plat::wl
