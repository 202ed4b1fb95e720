// SPDX-License-Identifier: MIT
// The bridge starts after the first frame and only where wanted: nothing of
// ATK, GLib or D-Bus is loaded before. Once the first frame is out, the next
// time the loop would wait the layer looks for a session bus (NO_AT_BRIDGE=1 says
// no), loads the module, which asks the bus whether accessibility is on and
// starts the AT-SPI bridge only then. From then on the bridge's descriptors
// are in the layer's one wait, in every loop, modal ones included.
#include "a11y/state.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat::a11y {

namespace {

// A session bus the module could reach: named, or the desktop's usual socket.
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

bool switched_off() {
    const char* no = std::getenv("NO_AT_BRIDGE");
    return no && std::strcmp(no, "1") == 0;
}

constexpr TreeCalls kTree{&app,      &exists,  &parent,    &children, &index_in_parent,
                          &describe, &actions, &do_action, &extents};

void start(State& s) {
    s.tried = true;
    if (switched_off() || !session_bus_named())
        return;
    std::string why;
    auto open = reinterpret_cast<BridgeEntry>(module_entry(kBridgeModule, kBridgeEntry, &why));
    if (open) {
        why.clear();
        s.bridge.reset(open(&kTree, &why));
    }
    if (!s.bridge && !why.empty())
        std::fprintf(stderr, "%s: no accessibility: %s\n", program_name(), why.c_str());
    if (s.bridge)
        changes(); // what is there now is the start, not news
}

// The first paint of a window without children (the view, a message box's
// text) is the first frame; the frame's own paint comes before the view's.
void on_painted(HWND hwnd) {
    if (open_session() && child_windows(hwnd).empty())
        state().firstFrame = true;
}

int prepare(std::vector<pollfd>& fds, bool willWait) {
    if (!open_session())
        return -1;
    State& s = state();
    if (s.serving)
        return -1;
    // Once idle after the first frame: what it still owes (the menu's titles) comes first.
    if (!s.tried && s.firstFrame && willWait)
        start(s);
    if (!s.bridge)
        return -1;
    for (const Event& e : changes())
        s.bridge->emit(e);
    return s.bridge->prepare(fds);
}

void dispatch(std::span<const pollfd> fds) {
    if (!open_session())
        return;
    State& s = state();
    if (!s.bridge || s.serving)
        return;
    s.serving = true;
    s.bridge->dispatch(fds);
    s.serving = false;
    run_pending_actions();
}

bool register_hooks() {
    add_painted_hook(&on_painted);
    add_wait_source({&prepare, &dispatch});
    return true;
}

} // namespace

} // namespace plat::a11y

extern "C" {
extern const bool vantric_a11y_hooks;
const bool vantric_a11y_hooks = plat::a11y::register_hooks();
}
