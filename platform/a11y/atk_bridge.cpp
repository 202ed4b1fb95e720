// SPDX-License-Identifier: MIT
#include "atk_bridge.h"

#include "bus.h"
#include "glib_pump.h"
#include "objects.h"

#include <dlfcn.h>

namespace plat::a11y::atk {

namespace {

// Turns the tree's events into ATK signals and runs the AT-SPI library that carries them to
// assistive programs. open_bridge asks whether accessibility is wanted, loads the library,
// publishes the objects and only then calls the library's init. The AtkBridge it returns feeds
// GLib through prepare and dispatch around the layer's wait, while emit finds the AtkObject of an
// event's node and signals on it.
constexpr const char* kAtSpiBridge = "libatk-bridge-2.0.so.0";
using BridgeInit = int (*)(int*, char***);
using BridgeCleanup = void (*)();

// GLib's and the bridge's own warnings would reach stderr, where the program
// says one line at most: they are dropped.
GLogWriterOutput quiet(GLogLevelFlags, const GLogField*, gsize, gpointer) {
    return G_LOG_WRITER_HANDLED;
}

// One bit can stand for two ATK states: kShowing notifies both SHOWING and VISIBLE.
// ATK_STATE_INVALID marks an unused slot.
void emit_state(AtkObject* o, StateBit bit, bool on) {
    for (AtkStateType state : atk_states(bit).types)
        if (state != ATK_STATE_INVALID)
            atk_object_notify_state_change(o, state, on);
}

class AtkBridge final : public Bridge {
public:
    AtkBridge(const TreeCalls& tree, BridgeCleanup cleanup) : cleanup_(cleanup), objects_(tree) {}
    // The library is stopped while the root can still be reached, then the root is withdrawn. Only
    // after this body do the members go, objects_ before pump_, so GLib's context is still held
    // while the objects are released.
    ~AtkBridge() override {
        cleanup_();
        set_current(nullptr);
    }
    // The objects and the root come first: the AT-SPI bridge asks for them as it starts.
    void start_objects() { set_current(&objects_); }

    int prepare(std::vector<pollfd>& fds) override { return pump_.prepare(fds); }
    void dispatch(std::span<const pollfd> fds) override { pump_.dispatch(fds); }

    void emit(const Event& e) override {
        // For a node that is going away only an existing object will do; object_for would make a
        // new one for it. If none was ever made, nobody was told of the node and the event is
        // dropped.
        AtkObject* o =
            e.kind == Event::Kind::kWindowDestroyed || e.kind == Event::Kind::kChildRemoved
                ? objects_.made(e.node)
                : objects_.object_for(e.node);
        if (!o)
            return;
        switch (e.kind) {
        case Event::Kind::kChildAdded:
            g_signal_emit_by_name(objects_.object_for(e.parent), "children-changed::add", e.index,
                                  o);
            break;
        case Event::Kind::kChildRemoved:
            g_signal_emit_by_name(objects_.object_for(e.parent), "children-changed::remove", -1, o);
            // Comes after the signal, because it gives up the map's reference to o, which may be
            // the last.
            objects_.drop_gone();
            break;
        case Event::Kind::kWindowCreated:
            g_signal_emit_by_name(o, "create");
            break;
        case Event::Kind::kWindowDestroyed:
            g_signal_emit_by_name(o, "destroy");
            break;
        case Event::Kind::kActivated:
            g_signal_emit_by_name(o, "activate");
            break;
        case Event::Kind::kDeactivated:
            g_signal_emit_by_name(o, "deactivate");
            break;
        case Event::Kind::kNameChanged:
            g_object_notify(G_OBJECT(o), "accessible-name");
            break;
        case Event::Kind::kStateChanged:
            emit_state(o, static_cast<StateBit>(e.state), e.on);
            break;
        case Event::Kind::kFocus:
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            atk_focus_tracker_notify(o);
            G_GNUC_END_IGNORE_DEPRECATIONS
            break;
        }
    }

private:
    BridgeCleanup cleanup_;
    GlibPump pump_;
    Objects objects_;
};

} // namespace

std::unique_ptr<Bridge> open_bridge(const TreeCalls& tree, std::string* why) {
    why->clear();
    if (!accessibility_wanted())
        return nullptr;
    static bool quieted = false; // GLib takes a writer once per process
    if (!quieted)
        g_log_set_writer_func(&quiet, nullptr, nullptr);
    quieted = true;
    // Loaded only now, and never unloaded: its types and its connection's
    // handlers stay registered with GLib.
    void* library = dlopen(kAtSpiBridge, RTLD_NOW | RTLD_LOCAL);
    auto init =
        library ? reinterpret_cast<BridgeInit>(dlsym(library, "atk_bridge_adaptor_init")) : nullptr;
    auto cleanup =
        library ? reinterpret_cast<BridgeCleanup>(dlsym(library, "atk_bridge_adaptor_cleanup"))
                : nullptr;
    // Both entries are required before anything starts, so a bridge that runs can also be stopped.
    if (!init || !cleanup) {
        *why = library ? std::string(kAtSpiBridge) + " lacks its entry" : dlerror();
        return nullptr;
    }
    auto bridge = std::make_unique<AtkBridge>(tree, cleanup);
    // Must come before init, which asks ATK for the root as it starts.
    bridge->start_objects();
    // On failure the unique_ptr destroys the AtkBridge, whose destructor withdraws the root before
    // the objects go.
    if (init(nullptr, nullptr) != 0) {
        *why = "the AT-SPI bridge did not start";
        return nullptr;
    }
    return bridge;
}

} // namespace plat::a11y::atk
