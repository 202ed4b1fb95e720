// SPDX-License-Identifier: MIT
#include "display.h"
#include "poll_with.h"

#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

namespace plat::wl {

namespace {

// The versions written against: damage in buffer pixels (compositor 4),
// releasing the outputs (3); the seat up to 7: pointer frames and discrete
// wheel steps (5), the keymap mapped privately (7), and none of the pointer
// events of 8 and later; xdg-shell 2 is what sway 1.7 has.
constexpr unsigned kCompositor = 4, kSeat = 7, kOutput = 3, kWmBase = 2;

// Binds at the lower of the two versions, since asking for more than the compositor offers is a
// protocol error: a seat offered at 9 is bound at 7, one offered at 5 stays at 5. The cast is
// unchecked, so T has to be the type that `interface` describes.
template <typename T>
T* bind(wl_registry* registry, unsigned name, const wl_interface& interface, unsigned offered,
        unsigned wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// A client that leaves pings unanswered may be treated as hung, so the pong goes out whenever
// events are dispatched.
void ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {ping};

} // namespace

// Callbacks for the registry, the seat and the outputs, nested in Display so that they reach its
// private members. Each listener is registered with the Display as its data, and the output
// callbacks find their Output by its proxy. They run only while events are dispatched, first
// during the round trips in connect().
struct Display::Listeners {
    static void seat_capabilities(void* data, wl_seat*, uint32_t caps) {
        auto* d = static_cast<Display*>(data);
        // Stored before the handler is told. The first event normally arrives inside connect(),
        // before a handler can be set, so the backend reads that value with seat_capabilities().
        d->seatCaps_ = caps;
        if (d->onSeatCaps_)
            d->onSeatCaps_(caps);
    }
    // Empty but needed: libwayland aborts when an event arrives whose listener entry is null.
    static void seat_name(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeatListener = {seat_capabilities, seat_name};

    // Runs once for each global the compositor announces, at connect or later. The null checks
    // keep the first of each kind, so a second seat is ignored; outputs have no such check and are
    // all collected.
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* d = static_cast<Display*>(data);
        auto is = [interface](const wl_interface& i) {
            return std::strcmp(interface, i.name) == 0;
        };
        if (is(wl_compositor_interface) && !d->compositor_) {
            d->compositor_ =
                bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositor);
            // The version bound, not the one offered: 6 offered gives 4 here, 3 offered gives 3.
            d->compositorVersion_ = static_cast<int>(std::min(version, kCompositor));
        } else if (is(wl_subcompositor_interface) && !d->subcompositor_) {
            d->subcompositor_ =
                bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
        } else if (is(wl_shm_interface) && !d->shm_) {
            d->shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
        } else if (is(xdg_wm_base_interface) && !d->wmBase_) {
            d->wmBase_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBase);
            xdg_wm_base_add_listener(d->wmBase_, &kWmBaseListener, d);
        } else if (is(wl_seat_interface) && !d->seat_) {
            d->seat_ = bind<wl_seat>(registry, name, wl_seat_interface, version, kSeat);
            wl_seat_add_listener(d->seat_, &kSeatListener, d);
        } else if (is(zxdg_decoration_manager_v1_interface) && !d->decorations_) {
            d->decorations_ = bind<zxdg_decoration_manager_v1>(
                registry, name, zxdg_decoration_manager_v1_interface, version, 1);
        } else if (is(wp_viewporter_interface) && !d->viewporter_) {
            d->viewporter_ =
                bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
        } else if (is(xdg_activation_v1_interface) && !d->activation_) {
            d->activation_ =
                bind<xdg_activation_v1>(registry, name, xdg_activation_v1_interface, version, 1);
        } else if (is(wl_output_interface)) {
            // Scale and pending scale start at 1, so an output that never tells its scale counts
            // as unscaled. The registry name is kept because global_remove identifies the output
            // by nothing else.
            auto out = std::make_unique<Output>(
                Output{bind<wl_output>(registry, name, wl_output_interface, version, kOutput), name,
                       1, 1});
            wl_output_add_listener(out->output, &kOutputListener, d);
            d->outputs_.push_back(std::move(out));
        }
    }

    // Only outputs come and go; the other globals live as long as the compositor.
    static void global_remove(void* data, wl_registry*, uint32_t name) {
        auto* d = static_cast<Display*>(data);
        auto& outputs = d->outputs_;
        auto gone = std::find_if(outputs.begin(), outputs.end(),
                                 [name](const auto& o) { return o->name == name; });
        // Names of globals other than outputs, or of ones never bound, end here.
        if (gone == outputs.end())
            return;
        release_output((*gone)->output);
        outputs.erase(gone);
        // Told after the erase, so a handler that calls scale() or outputs() sees only the outputs
        // that remain.
        if (d->onOutputs_)
            d->onOutputs_();
    }

    // The release request exists from version 3 and lets the compositor free its side too; on an
    // older output only the client's proxy can be destroyed.
    static void release_output(wl_output* o) {
        if (wl_output_get_version(o) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(o);
        else
            wl_output_destroy(o);
    }

    static void geometry(void* data, wl_output* output, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t transform) {
        if (Output* o = static_cast<Display*>(data)->output(output))
            o->pendingTurned = (transform & 1) != 0; // 90 and 270, flipped or not
    }
    static void mode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
                     int32_t) {
        Output* o = static_cast<Display*>(data)->output(output);
        // An output may list several modes; only the one in use counts.
        if (o && (flags & WL_OUTPUT_MODE_CURRENT)) {
            o->pendingWidth = width;
            o->pendingHeight = height;
        }
    }
    // An output's settings take effect together, at its done event.
    static void done(void* data, wl_output* output) {
        auto* d = static_cast<Display*>(data);
        Output* o = d->output(output);
        if (!o)
            return;
        o->width = o->pendingWidth;
        o->height = o->pendingHeight;
        o->turned = o->pendingTurned;
        // Size and turn are already stored by now; the handler runs only when the scale differs,
        // as when a new output goes from the initial 1 to 2.
        if (o->scale == o->pendingScale)
            return;
        o->scale = o->pendingScale;
        if (d->onOutputs_)
            d->onOutputs_();
    }
    static void name(void*, wl_output*, const char*) {}
    static void description(void*, wl_output*, const char*) {}
    static void scale(void* data, wl_output* output, int32_t factor) {
        // Clamped to 1 or more, which leaves 0 free to mean an unknown output in scale_of().
        if (Output* o = static_cast<Display*>(data)->output(output))
            o->pendingScale = std::max(1, factor);
        if (wl_output_get_version(output) < WL_OUTPUT_DONE_SINCE_VERSION)
            done(data, output); // no done event comes
    }

    static constexpr wl_registry_listener kRegistryListener = {global, global_remove};
    static constexpr wl_output_listener kOutputListener = {geometry, mode, done,
                                                           scale,    name, description};
};

std::unique_ptr<Display> Display::connect(const char* name, std::string* why) {
    wl_display* display = wl_display_connect(name);
    if (!display) {
        *why = std::string("cannot connect to the Wayland compositor: ") + std::strerror(errno);
        return nullptr;
    }
    // From here the Display owns the connection, so each early return below disconnects through
    // the destructor. The listeners keep its raw address, which stays the same when the unique_ptr
    // is handed to the caller.
    std::unique_ptr<Display> d(new Display(display));
    d->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(d->registry_, &Listeners::kRegistryListener, d.get());
    // The globals, then what the new objects send at once (the outputs' scales).
    if (!d->roundtrip() || !d->roundtrip()) {
        *why = "the Wayland compositor closed the connection";
        return nullptr;
    }
    // Names the first one lacking, in this order. The seat, decorations, viewporter and activation
    // may be absent, and their getters then give null.
    const char* missing = !d->compositor_      ? "wl_compositor"
                          : !d->subcompositor_ ? "wl_subcompositor"
                          : !d->shm_           ? "wl_shm"
                          : !d->wmBase_        ? "xdg_wm_base"
                                               : nullptr;
    if (missing) {
        *why = std::string("the Wayland compositor offers no ") + missing;
        return nullptr;
    }
    // Here, before any window: libdecor's round trips run no listener of a window.
    if (!d->decorations_)
        d->open_client_decorations();
    // libdecor's round trips do not pass through check(), so lost_ alone would miss a failure
    // there; the display's own error is asked as well. No lost handler can be set yet, so the
    // failure is told through *why.
    if (d->lost_ || wl_display_get_error(display) != 0) {
        *why = "the Wayland compositor closed the connection";
        return nullptr;
    }
    return d;
}

Display::Display(wl_display* display) : display_(display) {}

ClientDecorations* Display::open_client_decorations() {
    if (!clientDecorationsTried_) {
        // Set before the attempt, so a failed one is not repeated and a call made during its round
        // trips returns null instead of starting another.
        clientDecorationsTried_ = true;
        clientDecorations_ = ClientDecorations::open(display_);
    }
    return clientDecorations_.get();
}

Display::~Display() {
    // Every proxy before the connection; a lost connection frees them alike.
    // libdecor's first: its frames are gone with the windows.
    clientDecorations_.reset();
    for (auto& o : outputs_)
        Listeners::release_output(o->output);
    // The null checks matter because connect() may give up with only some of the globals bound.
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (activation_)
        xdg_activation_v1_destroy(activation_);
    if (decorations_)
        zxdg_decoration_manager_v1_destroy(decorations_);
    if (seat_)
        wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION ? wl_seat_release(seat_)
                                                                    : wl_seat_destroy(seat_);
    if (wmBase_)
        xdg_wm_base_destroy(wmBase_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    // Last, as destroying a proxy still uses the connection.
    wl_display_disconnect(display_);
}

// The maximum over all outputs, not the scale of the one a window is on: outputs at 1 and 2 give
// 2. With no outputs it is 1.
int Display::scale() const {
    int s = 1;
    for (const auto& o : outputs_)
        s = std::max(s, o->scale);
    return s;
}

// Matches by proxy address, so an output already removed, or a null one, gives null. The pointer
// returned is valid until global_remove erases the entry.
Display::Output* Display::output(const wl_output* o) const {
    for (const auto& out : outputs_)
        if (out->output == o)
            return out.get();
    return nullptr;
}

// Compares areas after the turn: a 1920x1080 output turned by 90 degrees is reported as 1080x1920.
// On equal areas the first one listed stays.
std::pair<int, int> Display::largest_output() const {
    std::pair<int, int> largest{0, 0};
    for (const auto& o : outputs_) {
        std::pair<int, int> shown =
            o->turned ? std::pair{o->height, o->width} : std::pair{o->width, o->height};
        if (long{shown.first} * shown.second > long{largest.first} * largest.second)
            largest = shown;
    }
    return largest;
}

int Display::scale_of(const wl_output* o) const {
    const Output* out = output(o);
    return out ? out->scale : 0;
}

// Every libwayland result that may mean a lost connection comes through here. Once lost_ is set it
// returns false even for a good result.
bool Display::check(int result) {
    if (result >= 0 || lost_)
        return result >= 0 && !lost_;
    // Set before the handler runs, so a dispatch() or wait() called from it fails at once and the
    // loss is not reported twice.
    lost_ = true;
    int error = wl_display_get_error(display_);
    // libwayland may have recorded no error of its own; EPIPE stands in, so the handler does not
    // get 0.
    if (onLost_)
        onLost_(error ? error : EPIPE);
    return false;
}

// EAGAIN is tested before check(), which would otherwise mark the connection lost for good.
bool Display::flush() {
    // A full socket is not a lost one: the rest goes with the next flush.
    int sent = wl_display_flush(display_);
    return sent >= 0 || errno == EAGAIN || check(sent);
}

bool Display::dispatch() {
    if (lost_ || !flush())
        return false;
    // Another reader (EGL's queue) may have read ours already: run those first.
    while (wl_display_prepare_read(display_) != 0)
        if (!check(wl_display_dispatch_pending(display_)))
            return false;
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    // A timeout of 0 keeps this from blocking; nothing to read, or a failed poll, goes on to the
    // cancel.
    if (poll(&p, 1, 0) > 0) {
        if (!check(wl_display_read_events(display_)))
            return false;
    } else {
        wl_display_cancel_read(display_);
    }
    // read_events only sorts what arrived into queues; the listeners run here.
    return check(wl_display_dispatch_pending(display_));
}

// Runs no listeners: after true the caller still has to call dispatch(). False covers a timeout
// and an event in `also` as well as a loss, and lost() tells them apart.
bool Display::wait(int timeoutMs, std::span<pollfd> also) {
    if (lost_ || !flush())
        return false;
    return poll_with(wl_display_get_fd(display_), also, timeoutMs) == PollResult::kConnection;
}

bool Display::roundtrip() {
    return !lost_ && check(wl_display_roundtrip(display_));
}

} // namespace plat::wl
