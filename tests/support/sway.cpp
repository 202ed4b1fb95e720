// SPDX-License-Identifier: MIT
#include "sway.h"

#include "drag_path.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace testsupport {
namespace {

const char* kConfig = "xwayland disable\n"
                      "default_border none\n"
                      "default_floating_border none\n"
                      "for_window [app_id=\".*\"] floating enable, move position 0 0\n";

} // namespace

Sway::Sway(std::string vpointer) : vpointer_(std::move(vpointer)) {
    if (!prepare("sway", {{"config", kConfig}}) ||
        !start({"sway", "-c", path("config")},
               {{"WLR_BACKENDS", "headless"},
                {"WLR_LIBINPUT_NO_DEVICES", "1"},
                {"WLR_RENDERER", "pixman"}},
               "sway.log") ||
        !waitReady())
        kill();
}

Sway::~Sway() {
    kill();
}

bool Sway::waitReady() {
    // First the socket and the globals, then a pointer on the seat, which
    // only the holder gives it.
    if (!waitSocket([](const CompositorProbe& p) {
            return p.seat && p.has({"wl_output", "xdg_wm_base", "zwlr_virtual_pointer_manager_v1",
                                    "zwlr_screencopy_manager_v1"});
        }))
        return false;
    holder_ = std::make_unique<Child>(std::vector<std::string>{vpointer_, "hold"}, clientEnv());
    if (!XDriver::waitUntil([&] { return ProbeCompositor(socketPath()).pointer; },
                            std::chrono::seconds(20))) {
        error_ = "sway has no pointer on its seat: " + vpointer_ + " hold did not give it one";
        return false;
    }
    if (!park()) {
        error_ = "cannot move the pointer with " + vpointer_;
        return false;
    }
    return true;
}

std::vector<std::uint32_t> Sway::grab(const XRect& r, int scale) {
    // grim takes a region in output units: the one around r, cut to r after.
    const int x0 = r.x / scale, y0 = r.y / scale;
    const int x1 = (r.x + r.width + scale - 1) / scale, y1 = (r.y + r.height + scale - 1) / scale;
    std::ostringstream geometry, factor;
    geometry << x0 << ',' << y0 << ' ' << x1 - x0 << 'x' << y1 - y0;
    factor << scale;
    ChildResult shot =
        RunChild({"grim", "-t", "ppm", "-s", factor.str(), "-g", geometry.str(), "-"}, clientEnv());
    std::vector<std::uint32_t> px;
    // A binary PPM: "P6 <width> <height> 255" and one byte per channel.
    std::istringstream in(shot.out);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (!shot.exited || shot.status != 0 || magic != "P6" || w != (x1 - x0) * scale ||
        h != (y1 - y0) * scale || max != 255)
        return px;
    const size_t start = static_cast<size_t>(in.tellg());
    if (shot.out.size() < start + 3 * static_cast<size_t>(w) * static_cast<size_t>(h))
        return px;
    px.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    const int dx = r.x - x0 * scale, dy = r.y - y0 * scale;
    for (int y = dy; y < dy + r.height; ++y)
        for (int x = dx; x < dx + r.width; ++x) {
            const size_t i = start + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) +
                                          static_cast<size_t>(x));
            auto c = [&](size_t k) { return static_cast<std::uint8_t>(shot.out[i + k]); };
            px.push_back(static_cast<std::uint32_t>(c(0)) << 16 |
                         static_cast<std::uint32_t>(c(1)) << 8 | c(2));
        }
    return px;
}

bool Sway::pointer(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {vpointer_};
    argv.insert(argv.end(), steps.begin(), steps.end());
    ChildResult r = RunChild(argv, clientEnv());
    return r.exited && r.status == 0;
}

bool Sway::drag(const char* button, int x, int y, int dx, int dy) {
    std::vector<std::string> steps = {"move", std::to_string(x), std::to_string(y), "press",
                                      button};
    for (auto [px, py] : DragPath(x, y, dx, dy))
        steps.insert(steps.end(), {"move", std::to_string(px), std::to_string(py)});
    steps.insert(steps.end(), {"release", button});
    return pointer(steps);
}

bool Sway::keys(const std::vector<std::string>& wtypeArgs) {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), wtypeArgs.begin(), wtypeArgs.end());
    ChildResult r = RunChild(argv, clientEnv());
    return r.exited && r.status == 0;
}

ChildResult Sway::message(const std::vector<std::string>& swaymsgArgs) {
    // sway names its IPC socket after its user and process; there is one here.
    static const std::regex ipc(R"(sway-ipc\..*\.sock)");
    std::vector<std::string> argv = {"swaymsg", "-s", path(find(ipc))};
    argv.insert(argv.end(), swaymsgArgs.begin(), swaymsgArgs.end());
    return RunChild(argv, clientEnv());
}

bool Sway::holdKeyboard() {
    // wtype's keyboard stays while it sleeps before its one key, longer than any test.
    if (!keyboardHolder_)
        keyboardHolder_ = std::make_unique<Child>(
            std::vector<std::string>{"wtype", "-s", "86400000", "-k", "Shift_L"}, clientEnv());
    return XDriver::waitUntil([&] { return ProbeCompositor(socketPath()).keyboard; },
                              std::chrono::seconds(20));
}

void Sway::kill() {
    holder_.reset();
    keyboardHolder_.reset();
    HeadlessCompositor::kill();
}

Sway* StartSharedSway(const std::string& vpointer) {
    static Sway* compositor = nullptr;
    if (!compositor) {
        compositor = new Sway(vpointer);
        std::atexit([] { delete compositor; });
        if (!compositor->ok()) {
            std::fprintf(stderr, "tests: could not start headless sway: %s\n",
                         compositor->error().c_str());
            return nullptr;
        }
    }
    return compositor;
}

} // namespace testsupport
