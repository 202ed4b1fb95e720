// SPDX-License-Identifier: MIT
#include "sway.h"

#include "drag_path.h"
#include "grim.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace testsupport {
namespace {

// Runs a headless sway for tests and drives it through command-line tools. The constructor writes
// this configuration, starts the compositor and waits until its socket, globals and pointer are
// there; a failure at any step ends it again. Input and IPC calls each run one short-lived client
// in clientEnv() and judge it by its exit status or hand back its result. Two long-lived children,
// holder_ and keyboardHolder_, keep a pointer and a keyboard on the seat between those runs.
const char* kConfig = "xwayland disable\n"
                      "default_border none\n"
                      "default_floating_border none\n"
                      "for_window [app_id=\".*\"] floating enable, move position 0 0\n";

} // namespace

// The steps stop at the first failure. The variables make wlroots run without a screen, input
// devices or a GPU: the headless backend, no devices demanded of libinput, and pixman drawing on
// the CPU.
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
    // Starting the holder does not mean the seat has its pointer yet, so the compositor is probed
    // afresh until it reports one.
    if (!XDriver::waitUntil([&] { return ProbeCompositor(socketPath()).pointer; },
                            std::chrono::seconds(20))) {
        error_ = "sway has no pointer on its seat: " + vpointer_ + " hold did not give it one";
        return false;
    }
    // Parking also proves that a separate pointer run works while the holder is alive.
    if (!park()) {
        error_ = "cannot move the pointer with " + vpointer_;
        return false;
    }
    return true;
}

std::vector<std::uint32_t> Sway::grab(const XRect& r, int scale) {
    return GrimGrab(*this, r, scale);
}

bool Sway::pointer(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {vpointer_};
    argv.insert(argv.end(), steps.begin(), steps.end());
    ChildResult r = RunChild(argv, clientEnv());
    return r.exited && r.status == 0;
}

// The whole gesture goes into one argument list and so one process: a left drag from (10, 20)
// starts "move 10 20 press left" and ends "release left".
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
    // The pattern fits names such as sway-ipc.0.123.sock; path() turns the name found into the
    // full path that swaymsg needs.
    std::vector<std::string> argv = {"swaymsg", "-s", path(find(ipc))};
    argv.insert(argv.end(), swaymsgArgs.begin(), swaymsgArgs.end());
    return RunChild(argv, clientEnv());
}

// Can be called again: a holder that exists is kept, and only the wait for the seat's keyboard is
// repeated. The sleep is in milliseconds, 24 hours in all.
bool Sway::holdKeyboard() {
    // wtype's keyboard stays while it sleeps before its one key, longer than any test.
    if (!keyboardHolder_)
        keyboardHolder_ = std::make_unique<Child>(
            std::vector<std::string>{"wtype", "-s", "86400000", "-k", "Shift_L"}, clientEnv());
    return XDriver::waitUntil([&] { return ProbeCompositor(socketPath()).keyboard; },
                              std::chrono::seconds(20));
}

// The holders are clients of the compositor, so they are let go first. Resetting an empty pointer
// does nothing, so the destructor can follow an earlier kill().
void Sway::kill() {
    holder_.reset();
    keyboardHolder_.reset();
    HeadlessCompositor::kill();
}

Sway* StartSharedSway(const std::string& vpointer) {
    static Sway* compositor = nullptr;
    if (!compositor) {
        compositor = new Sway(vpointer);
        // The lambda needs no capture because `compositor` is static. Deleting it at exit ends
        // sway and both holders with the test program.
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
