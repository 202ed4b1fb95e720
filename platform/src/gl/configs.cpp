// SPDX-License-Identifier: MIT
#include "gl/configs.h"

#include "gl/state.h"
#include "gl/surfaces.h"

#include "internal.h"
#include "platform/constants.h"

#include <GL/glxext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace plat::gl {

struct Table {
    Display* dpy = nullptr;
    bool glx = false;
    GLXFBConfig* list = nullptr; // from glXChooseFBConfig, XFree'd with the table
    int count = 0;
    std::unordered_map<GLXFBConfig, int> indexOf;
    std::vector<FormatRecord> records; // index - 1
    std::vector<bool> recordRead;
    XVisualInfo* visuals = nullptr; // every visual of the screen
    int visualCount = 0;
    int software = -1; // -1: not asked yet
};

void TableDeleter::operator()(Table* t) const {
    if (t->list)
        XFree(t->list);
    if (t->visuals)
        XFree(t->visuals);
    delete t;
}

namespace {

// What makes a config a pixel format; glXChooseFBConfig's defaults add a
// main-plane level, no stereo and no transparency.
constexpr int kFormatAttribs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,   GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,      GLX_X_RENDERABLE, True};

Table& table() {
    Display* dpy = display();
    if (!dpy) {
        static Table none; // no display: no formats
        return none;
    }
    std::unique_ptr<Table, TableDeleter>& slot = state().configs;
    if (slot)
        return *slot;
    slot.reset(new Table);
    Table& t = *slot;
    t.dpy = dpy;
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
    t.recordRead.assign(static_cast<size_t>(n), false);
    t.indexOf.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t.indexOf.emplace(t.list[i], i + 1);
    return t;
}

int attrib(Display* dpy, GLXFBConfig config, int name) {
    int value = 0;
    if (glXGetFBConfigAttrib(dpy, config, name, &value) != Success)
        return 0;
    return value;
}

const XVisualInfo* visual_by_id(Table& t, VisualID id) {
    if (!t.visuals) {
        XVisualInfo templ{};
        templ.screen = screen();
        t.visuals = XGetVisualInfo(t.dpy, VisualScreenMask, &templ, &t.visualCount);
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

void read_record(Table& t, int index, FormatRecord& r) {
    GLXFBConfig c = t.list[index - 1];
    Display* d = t.dpy;
    r.index = index;
    r.doubleBuffer = attrib(d, c, GLX_DOUBLEBUFFER) != 0;
    r.stereo = attrib(d, c, GLX_STEREO) != 0;
    r.alphaBits = attrib(d, c, GLX_ALPHA_SIZE);
    r.accumRedBits = attrib(d, c, GLX_ACCUM_RED_SIZE);
    r.accumGreenBits = attrib(d, c, GLX_ACCUM_GREEN_SIZE);
    r.accumBlueBits = attrib(d, c, GLX_ACCUM_BLUE_SIZE);
    r.accumAlphaBits = attrib(d, c, GLX_ACCUM_ALPHA_SIZE);
    r.depthBits = attrib(d, c, GLX_DEPTH_SIZE);
    r.stencilBits = attrib(d, c, GLX_STENCIL_SIZE);
    r.auxBuffers = attrib(d, c, GLX_AUX_BUFFERS);
    r.samples = attrib(d, c, GLX_SAMPLE_BUFFERS) ? attrib(d, c, GLX_SAMPLES) : 0;
    switch (attrib(d, c, GLX_CONFIG_CAVEAT)) {
    case GLX_SLOW_CONFIG:
        r.caveat = Caveat::Slow;
        break;
    case GLX_NON_CONFORMANT_CONFIG:
        r.caveat = Caveat::NonConformant;
        break;
    default:
        r.caveat = Caveat::NoCaveat;
        break;
    }
    // Channel layout from the visual, which is what X requests on the window see.
    const XVisualInfo* v = visual_by_id(t, static_cast<VisualID>(attrib(d, c, GLX_VISUAL_ID)));
    if (!v)
        return;
    channel(v->red_mask, r.redBits, r.redShift);
    channel(v->green_mask, r.greenBits, r.greenShift);
    channel(v->blue_mask, r.blueBits, r.blueShift);
    if (r.alphaBits > 0) {
        // X knows no alpha channel; GL keeps it in the pixel bits above the colours.
        unsigned long colours = v->red_mask | v->green_mask | v->blue_mask;
        r.alphaShift = static_cast<int>(std::bit_width(colours));
    }
}

void append_candidates(Table& t, const std::vector<int>& attribs, std::vector<int>& out,
                       bool& unknown) {
    int n = 0;
    GLXFBConfig* found = glXChooseFBConfig(t.dpy, screen(), attribs.data(), &n);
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

} // namespace

bool glx_available() {
    return table().glx;
}

int format_count() {
    return table().count;
}

const FormatRecord* format_record(int index) {
    Table& t = table();
    if (index < 1 || index > t.count)
        return nullptr;
    auto slot = static_cast<size_t>(index - 1);
    if (!t.recordRead[slot]) {
        read_record(t, index, t.records[slot]);
        t.recordRead[slot] = true;
    }
    return &t.records[slot];
}

GLXFBConfig format_config(int index) {
    Table& t = table();
    return index >= 1 && index <= t.count ? t.list[index - 1] : nullptr;
}

const XVisualInfo* format_visual(int index) {
    Table& t = table();
    GLXFBConfig c = format_config(index);
    return c ? visual_by_id(t, static_cast<VisualID>(attrib(t.dpy, c, GLX_VISUAL_ID))) : nullptr;
}

bool software_renderer() {
    Table& t = table();
    if (t.software < 0) {
        t.software = 0;
        const char* ext = t.glx ? glXQueryExtensionsString(t.dpy, screen()) : nullptr;
        if (ext && std::strstr(ext, "GLX_MESA_query_renderer")) {
            auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(glXGetProcAddressARB(
                reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
            unsigned int accelerated = 1;
            if (query && query(t.dpy, screen(), 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
                t.software = accelerated ? 0 : 1;
        }
    }
    return t.software == 1;
}

std::vector<int> choose_candidates(const PIXELFORMATDESCRIPTOR& r) {
    Table& t = table();
    std::vector<int> out;
    if (!t.glx || t.count == 0)
        return out;
    std::vector<int> attribs(std::begin(kFormatAttribs), std::end(kFormatAttribs));
    if (r.dwFlags & PFD_SUPPORT_GDI)
        attribs.insert(attribs.end(), {GLX_DOUBLEBUFFER, False});
    else if (!(r.dwFlags & PFD_DOUBLEBUFFER_DONTCARE))
        attribs.insert(attribs.end(),
                       {GLX_DOUBLEBUFFER, (r.dwFlags & PFD_DOUBLEBUFFER) ? True : False});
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

    bool unknown = false;
    append_candidates(t, attribs, out, unknown);
    if (out.empty() && !unknown) {
        attribs.resize(hard);
        attribs.push_back(None);
        append_candidates(t, attribs, out, unknown);
    }
    if (unknown) {
        // GLX handed back a config outside the list: rank every format instead.
        out.resize(static_cast<size_t>(t.count));
        for (int i = 0; i < t.count; ++i)
            out[static_cast<size_t>(i)] = i + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace plat::gl
