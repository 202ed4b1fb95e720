// SPDX-License-Identifier: MIT
// The pixel formats on GLX: the framebuffer configs that can draw to a
// window, are RGBA and have an X visual, numbered from 1 in the order GLX
// lists them. The list is read once per connection; a format's attributes are
// read when something first needs them, since every GLX attribute query costs
// microseconds and a display has hundreds of configs.
#include "x11/connection.h"
#include "x11/glx.h"

#include "gl/ranking.h"
#include "platform/constants.h"

#include <GL/glxext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace plat::x11 {

struct GlxFormats {
    bool glx = false;
    GLXFBConfig* list = nullptr; // from glXChooseFBConfig, XFree'd with the table
    int count = 0;
    std::unordered_map<GLXFBConfig, int> indexOf;
    std::vector<gl::FormatRecord> records; // index - 1
    std::vector<unsigned> known;           // index - 1: the FormatFields read or known
    XVisualInfo* visuals = nullptr;        // every visual of the screen
    int visualCount = 0;
    int software = -1; // -1: not asked yet
};

void GlxFormatsDeleter::operator()(GlxFormats* t) const {
    if (t->list)
        XFree(t->list);
    if (t->visuals)
        XFree(t->visuals);
    delete t;
}

namespace {

using gl::Caveat;
using gl::FormatRecord;

// What makes a config a pixel format; glXChooseFBConfig's defaults add a
// main-plane level and no transparency. No format is stereo, so that is never
// read.
constexpr int kFormatAttribs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                  GLX_X_RENDERABLE,  True,           GLX_STEREO,      False};

GlxFormats& table(Connection& c) {
    if (c.glxFormats)
        return *c.glxFormats;
    c.glxFormats.reset(new GlxFormats);
    GlxFormats& t = *c.glxFormats;
    Display* dpy = c.display;
    int errorBase = 0, eventBase = 0, major = 0, minor = 0;
    const bool glx = glXQueryExtension(dpy, &errorBase, &eventBase);
    if (!glx || !glXQueryVersion(dpy, &major, &minor) || (major == 1 && minor < 3))
        return t;
    std::vector<int> attribs(std::begin(kFormatAttribs), std::end(kFormatAttribs));
    attribs.push_back(None);
    int n = 0;
    t.list = glXChooseFBConfig(dpy, screen(), attribs.data(), &n);
    t.glx = true;
    if (!t.list)
        return t;
    t.count = n;
    t.records.resize(static_cast<size_t>(n));
    t.known.assign(static_cast<size_t>(n), 0u);
    t.indexOf.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        t.indexOf.emplace(t.list[i], i + 1);
        t.records[static_cast<size_t>(i)].index = i + 1;
    }
    return t;
}

int attrib(GLXFBConfig config, int name) {
    int value = 0;
    if (glXGetFBConfigAttrib(display(), config, name, &value) != Success)
        return 0;
    return value;
}

const XVisualInfo* visual_by_id(GlxFormats& t, VisualID id) {
    if (!t.visuals) {
        XVisualInfo templ{};
        templ.screen = screen();
        t.visuals = XGetVisualInfo(display(), VisualScreenMask, &templ, &t.visualCount);
    }
    for (int i = 0; i < t.visualCount; ++i)
        if (t.visuals[i].visualid == id)
            return &t.visuals[i];
    return nullptr;
}

void channel(unsigned long mask, int& bits, int& shift) {
    bits = std::popcount(mask);
    shift = mask ? std::countr_zero(mask) : 0;
}

Caveat caveat_of(int value) {
    switch (value) {
    case GLX_SLOW_CONFIG:
        return Caveat::Slow;
    case GLX_NON_CONFORMANT_CONFIG:
        return Caveat::NonConformant;
    default:
        return Caveat::NoCaveat;
    }
}

// Each glXGetFBConfigAttrib looks the config up among all of the display's
// (hundreds), so only the groups asked for and not yet known are read.
const FormatRecord& read_fields(GlxFormats& t, int index, unsigned fields) {
    auto slot = static_cast<size_t>(index - 1);
    FormatRecord& r = t.records[slot];
    fields &= ~t.known[slot];
    if (!fields)
        return r;
    t.known[slot] |= fields;
    GLXFBConfig c = t.list[slot];
    if (fields & gl::kBufferingFields)
        r.doubleBuffer = attrib(c, GLX_DOUBLEBUFFER) != 0;
    if (fields & gl::kCaveatField)
        r.caveat = caveat_of(attrib(c, GLX_CONFIG_CAVEAT));
    if (fields & gl::kSamplesField)
        r.samples = attrib(c, GLX_SAMPLE_BUFFERS) ? attrib(c, GLX_SAMPLES) : 0;
    if (fields & gl::kDepthField)
        r.depthBits = attrib(c, GLX_DEPTH_SIZE);
    if (fields & gl::kStencilField)
        r.stencilBits = attrib(c, GLX_STENCIL_SIZE);
    if (fields & gl::kAuxField)
        r.auxBuffers = attrib(c, GLX_AUX_BUFFERS);
    if (fields & gl::kAccumFields) {
        r.accumRedBits = attrib(c, GLX_ACCUM_RED_SIZE);
        r.accumGreenBits = attrib(c, GLX_ACCUM_GREEN_SIZE);
        r.accumBlueBits = attrib(c, GLX_ACCUM_BLUE_SIZE);
        r.accumAlphaBits = attrib(c, GLX_ACCUM_ALPHA_SIZE);
    }
    if (fields & gl::kColourFields) {
        r.alphaBits = attrib(c, GLX_ALPHA_SIZE);
        // Channel layout from the visual, which is what X requests on the window see.
        const XVisualInfo* v = visual_by_id(t, static_cast<VisualID>(attrib(c, GLX_VISUAL_ID)));
        if (v) {
            channel(v->red_mask, r.redBits, r.redShift);
            channel(v->green_mask, r.greenBits, r.greenShift);
            channel(v->blue_mask, r.blueBits, r.blueShift);
            if (r.alphaBits > 0) {
                // X knows no alpha channel; GL keeps it in the pixel bits above the colours.
                unsigned long colours = v->red_mask | v->green_mask | v->blue_mask;
                r.alphaShift = static_cast<int>(std::bit_width(colours));
            }
        }
    }
    return r;
}

void append_candidates(GlxFormats& t, const std::vector<int>& attribs, std::vector<int>& out,
                       bool& unknown) {
    int n = 0;
    GLXFBConfig* found = glXChooseFBConfig(display(), screen(), attribs.data(), &n);
    for (int i = 0; i < n; ++i) {
        auto it = t.indexOf.find(found[i]);
        if (it == t.indexOf.end())
            unknown = true;
        else
            out.push_back(it->second);
    }
    if (found)
        XFree(found);
}

// Of candidates that all have every buffer asked for and no caveat, and are
// all possible or all not, the multisampling rule drops each with samples
// when any is left without. GLX tells which those are in one query, so the
// rest are known to have none and need not be read for it.
void drop_multisampled(GlxFormats& t, std::vector<int> attribs, std::vector<int>& candidates) {
    attribs.pop_back(); // None
    attribs.insert(attribs.end(), {GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 1, None});
    std::vector<int> sampled;
    bool unknown = false;
    append_candidates(t, attribs, sampled, unknown);
    std::vector<int> kept;
    for (int index : candidates)
        if (std::find(sampled.begin(), sampled.end(), index) == sampled.end())
            kept.push_back(index);
    if (unknown || kept.empty())
        return;
    for (int index : kept) {
        auto slot = static_cast<size_t>(index - 1);
        if (!(t.known[slot] & gl::kSamplesField)) {
            t.records[slot].samples = 0;
            t.known[slot] |= gl::kSamplesField;
        }
    }
    candidates = std::move(kept);
}

} // namespace

GLXFBConfig glx_config(int index) {
    GlxFormats& t = table(connection());
    return index >= 1 && index <= t.count ? t.list[index - 1] : nullptr;
}

const XVisualInfo* glx_visual(int index) {
    GlxFormats& t = table(connection());
    GLXFBConfig c = glx_config(index);
    return c ? visual_by_id(t, static_cast<VisualID>(attrib(c, GLX_VISUAL_ID))) : nullptr;
}

bool Connection::gl_available() {
    return table(*this).glx;
}

int Connection::gl_format_count() {
    return table(*this).count;
}

const gl::FormatRecord* Connection::gl_format(int index) {
    GlxFormats& t = table(*this);
    if (index < 1 || index > t.count)
        return nullptr;
    return &read_fields(t, index, gl::kAllFields);
}

// Asked once, through GLX_MESA_query_renderer; without that extension the
// renderer counts as a hardware one.
bool Connection::gl_software_renderer() {
    GlxFormats& t = table(*this);
    if (t.software < 0) {
        t.software = 0;
        const char* ext = t.glx ? glXQueryExtensionsString(display, screen()) : nullptr;
        if (ext && std::strstr(ext, "GLX_MESA_query_renderer")) {
            auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(glXGetProcAddressARB(
                reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
            unsigned int accelerated = 1;
            if (query && query(display, screen(), 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
                t.software = accelerated ? 0 : 1;
        }
    }
    return t.software == 1;
}

// GLX itself first picks out the configs that meet every hard condition with
// no missing buffer and no caveat (only when there are none, every possible
// one), and of those only the attributes the rules come to are read.
int Connection::gl_choose_format(const PIXELFORMATDESCRIPTOR& r) {
    GlxFormats& t = table(*this);
    if (!t.glx || t.count == 0)
        return 0;
    std::vector<int> attribs(std::begin(kFormatAttribs), std::end(kFormatAttribs));
    int doubleBuffer = -1; // -1: either
    if (r.dwFlags & PFD_SUPPORT_GDI)
        doubleBuffer = False;
    else if (!(r.dwFlags & PFD_DOUBLEBUFFER_DONTCARE))
        doubleBuffer = (r.dwFlags & PFD_DOUBLEBUFFER) ? True : False;
    if (doubleBuffer >= 0)
        attribs.insert(attribs.end(), {GLX_DOUBLEBUFFER, doubleBuffer});
    const size_t hard = attribs.size();
    if (r.cDepthBits > 0 && !(r.dwFlags & PFD_DEPTH_DONTCARE))
        attribs.insert(attribs.end(), {GLX_DEPTH_SIZE, 1});
    if (r.cStencilBits > 0)
        attribs.insert(attribs.end(), {GLX_STENCIL_SIZE, 1});
    if (r.cAlphaBits > 0)
        attribs.insert(attribs.end(), {GLX_ALPHA_SIZE, 1});
    if (r.cAuxBuffers > 0)
        attribs.insert(attribs.end(), {GLX_AUX_BUFFERS, r.cAuxBuffers});
    attribs.insert(attribs.end(), {GLX_CONFIG_CAVEAT, GLX_NONE, None});

    // First the formats that meet every hard condition with no missing buffer
    // and no caveat; when there are none, those that meet the hard conditions.
    std::vector<int> candidates;
    bool unknown = false;
    append_candidates(t, attribs, candidates, unknown);
    const bool noneMissing = !candidates.empty();
    if (candidates.empty() && !unknown) {
        attribs.resize(hard);
        attribs.push_back(None);
        append_candidates(t, attribs, candidates, unknown);
    }
    if (noneMissing && !unknown)
        drop_multisampled(t, attribs, candidates);
    if (unknown) {
        // GLX handed back a config outside the list: rank every format instead.
        candidates.resize(static_cast<size_t>(t.count));
        for (int i = 0; i < t.count; ++i)
            candidates[static_cast<size_t>(i)] = i + 1;
    } else {
        // What GLX matched exactly need not be read again.
        for (int index : candidates) {
            auto slot = static_cast<size_t>(index - 1);
            if (doubleBuffer >= 0 && !(t.known[slot] & gl::kBufferingFields)) {
                t.records[slot].doubleBuffer = doubleBuffer == True;
                t.known[slot] |= gl::kBufferingFields;
            }
            if (noneMissing && !(t.known[slot] & gl::kCaveatField)) {
                t.records[slot].caveat = Caveat::NoCaveat;
                t.known[slot] |= gl::kCaveatField;
            }
        }
    }
    return gl::choose_format(
        r, candidates,
        [&t](int index, unsigned fields) -> const FormatRecord& {
            return read_fields(t, index, fields);
        },
        noneMissing && !unknown);
}

void Connection::gl_forget_formats() {
    glxFormats.reset();
}

} // namespace plat::x11
