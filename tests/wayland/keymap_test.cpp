// SPDX-License-Identifier: MIT
// The Wayland backend's key records against the X11 backend's: the same
// keys in the same layout give the same plain keysym, shifted keysym, text,
// scan code, Alt and Ctrl. The X11 side is real: setxkbmap on the Xvfb,
// XTest keys, the events as the layer's display reads them and the X11
// backend's own key records (plat::x11::key_record). The Wayland side is the module fed as a
// compositor feeds it: each key, then the modifiers that key left. Last, headless sway with wtype
// shows a real wl_keyboard keymap and modifiers reaching the module.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "keymap.h"
#include "pending_keymap.h"
#include "process.h"
#include "sway.h"
#include "x11_key_records.h"
#include "xdg-shell-client-protocol.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using keytest::Chord;
using keytest::Describe;
using keytest::Events;
using keytest::IsModifierRecord;
using keytest::Layout;
using keytest::X11Records;
using plat::keys::KeyRecord;

namespace {

const std::vector<Chord> kChords = {
    {KEY_Q},
    {KEY_A},
    {KEY_1},
    {KEY_SEMICOLON}, // a letter on the home row's end in de, fr, ru
    {KEY_LEFTSHIFT, KEY_Q},
    {KEY_LEFTSHIFT, KEY_1},
    {KEY_RIGHTALT, KEY_Q}, // AltGr where the layout has it (de: @), else Alt
    {KEY_RIGHTALT, KEY_E}, // de, fr: the euro sign
    {KEY_RIGHTALT, KEY_0}, // fr: @
    {KEY_F10},
    {KEY_ESC},
    {KEY_ENTER},
    {KEY_LEFT},
    {KEY_UP},
    {KEY_LEFTALT, KEY_H},
    {KEY_LEFTALT, KEY_F},
    {KEY_LEFTCTRL, KEY_Q},
    {KEY_LEFTCTRL, KEY_A},
    {KEY_LEFTCTRL, KEY_2},
    {KEY_LEFTCTRL, KEY_SEMICOLON},
    {KEY_LEFTCTRL, KEY_LEFTALT, KEY_F},
};

const Layout kLayouts[] = {
    {"us", 0}, {"de", 0}, {"fr", 0}, {"ru", 0}, {"ru,us", 0}, {"ru,us", 1},
};

// ---- Wayland: the module, fed as a compositor feeds wl_keyboard ----

std::vector<KeyRecord> WaylandRecords(const Layout& layout, const keytest::KeyEvents& events) {
    std::unique_ptr<plat::wl::Keymap> keymap =
        plat::wl::Keymap::from_names({layout.layouts, "", "", "", ""});
    if (!keymap) {
        ADD_FAILURE() << "xkbcommon cannot compile " << layout.layouts;
        return {};
    }
    // The compositor's side: its own state of the same keymap.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names{"evdev", "pc105", layout.layouts, "", ""};
    xkb_keymap* map = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* compositor = xkb_state_new(map);
    xkb_state_update_mask(compositor, 0, 0, 0, 0, 0, layout.group);
    auto send_modifiers = [&] {
        keymap->modifiers(xkb_state_serialize_mods(compositor, XKB_STATE_MODS_DEPRESSED),
                          xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LATCHED),
                          xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LOCKED),
                          xkb_state_serialize_layout(compositor, XKB_STATE_LAYOUT_EFFECTIVE));
    };
    send_modifiers(); // as on keyboard enter
    std::vector<KeyRecord> records;
    for (auto [code, press] : events) {
        records.push_back(keymap->key(code, press));
        if (xkb_state_update_key(compositor, code + 8, press ? XKB_KEY_DOWN : XKB_KEY_UP))
            send_modifiers();
    }
    xkb_state_unref(compositor);
    xkb_keymap_unref(map);
    xkb_context_unref(context);
    return records;
}

// ---- Headless sway: a window of our own gets wl_keyboard events ----

// A top-level surface with a black buffer, and its seat's keyboard feeding
// the module: each keymap the compositor sends replaces the last.
class Client {
public:
    explicit Client(const std::string& socket) : display_(wl_display_connect(socket.c_str())) {
        if (!display_)
            return;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistry, this);
        wl_display_roundtrip(display_);
        if (!compositor_ || !shm_ || !wmBase_ || !seat_)
            return;
        xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
        wl_seat_add_listener(seat_, &kSeat, this);
        surface_ = wl_compositor_create_surface(compositor_);
        xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase_, surface_);
        xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
        toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
        xdg_toplevel_set_title(toplevel_, "keymap_test");
        wl_surface_commit(surface_);
    }
    ~Client() {
        if (!display_)
            return;
        // Every proxy goes before the connection: the leak checker sees them otherwise.
        if (keyboard_)
            wl_keyboard_release(keyboard_);
        if (toplevel_)
            xdg_toplevel_destroy(toplevel_);
        if (xdgSurface_)
            xdg_surface_destroy(xdgSurface_);
        if (surface_)
            wl_surface_destroy(surface_);
        if (buffer_)
            wl_buffer_destroy(buffer_);
        if (seat_)
            wl_seat_release(seat_);
        if (wmBase_)
            xdg_wm_base_destroy(wmBase_);
        if (shm_)
            wl_shm_destroy(shm_);
        if (compositor_)
            wl_compositor_destroy(compositor_);
        wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return surface_ != nullptr; }
    bool focused() const { return focused_; }
    bool hasKeyboard() const { return keyboard_ != nullptr; }
    int keymaps() const { return keymaps_; }
    std::vector<KeyRecord> records;

    // Reads events until `pred` holds; false after `limit`.
    bool DispatchUntil(const std::function<bool()>& pred,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            while (wl_display_prepare_read(display_) != 0)
                wl_display_dispatch_pending(display_);
            wl_display_flush(display_);
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{wl_display_get_fd(display_), POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                wl_display_cancel_read(display_);
                return pred();
            }
            if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0)
                return false;
        }
        return true;
    }
    bool Roundtrip() { return wl_display_roundtrip(display_) >= 0; }

private:
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool focused_ = false;
    int keymaps_ = 0;
    std::unique_ptr<plat::wl::Keymap> keymap_;

    static Client* self(void* data) { return static_cast<Client*>(data); }

    static void global(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
        Client* c = self(data);
        auto bind = [&](const wl_interface* i, uint32_t v) {
            return wl_registry_bind(r, name, i, v);
        };
        if (!std::strcmp(iface, wl_compositor_interface.name))
            c->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 1));
        else if (!std::strcmp(iface, wl_shm_interface.name))
            c->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        else if (!std::strcmp(iface, xdg_wm_base_interface.name))
            c->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
        else if (!std::strcmp(iface, wl_seat_interface.name) && !c->seat_)
            c->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 7));
    }
    static void global_remove(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener kRegistry = {global, global_remove};

    static void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener kWmBase = {ping};

    // The first configure: a black buffer maps the window, and sway focuses it.
    static void configure(void* data, xdg_surface* surface, uint32_t serial) {
        Client* c = self(data);
        xdg_surface_ack_configure(surface, serial);
        constexpr int kSize = 64;
        if (!c->buffer_) {
            int fd = memfd_create("keymap_test", MFD_CLOEXEC);
            if (fd < 0 || ftruncate(fd, kSize * kSize * 4) < 0) {
                if (fd >= 0)
                    close(fd);
                return;
            }
            wl_shm_pool* pool = wl_shm_create_pool(c->shm_, fd, kSize * kSize * 4);
            c->buffer_ =
                wl_shm_pool_create_buffer(pool, 0, kSize, kSize, kSize * 4, WL_SHM_FORMAT_XRGB8888);
            wl_shm_pool_destroy(pool);
            close(fd);
        }
        wl_surface_attach(c->surface_, c->buffer_, 0, 0);
        wl_surface_commit(c->surface_);
    }
    static constexpr xdg_surface_listener kXdgSurface = {configure};

    static void capabilities(void* data, wl_seat* seat, uint32_t caps) {
        Client* c = self(data);
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !c->keyboard_) {
            c->keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(c->keyboard_, &kKeyboard, c);
        }
    }
    static void seat_name(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeat = {capabilities, seat_name};

    static void keymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
        Client* c = self(data);
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            close(fd);
            return;
        }
        c->keymap_ = plat::wl::Keymap::from_fd(fd, size);
        c->keymaps_ += c->keymap_ != nullptr;
    }
    static void enter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
        self(data)->focused_ = true;
    }
    static void leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
        self(data)->focused_ = false;
    }
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
        Client* c = self(data);
        if (c->keymap_)
            c->records.push_back(c->keymap_->key(code, state == WL_KEYBOARD_KEY_STATE_PRESSED));
    }
    static void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group) {
        Client* c = self(data);
        if (c->keymap_)
            c->keymap_->modifiers(depressed, latched, locked, group);
    }
    static void repeat_info(void*, wl_keyboard*, int32_t, int32_t) {}
    static constexpr wl_keyboard_listener kKeyboard = {keymap, enter,     leave,
                                                       key,    modifiers, repeat_info};
};

} // namespace

TEST(WaylandKeymap, RecordsAreTheX11RecordsInEveryLayout) {
    const auto events = Events(kChords);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(std::string(layout.layouts) + " group " + std::to_string(layout.group));
        std::vector<KeyRecord> x11 = X11Records(layout, events);
        std::vector<KeyRecord> wayland = WaylandRecords(layout, events);
        ASSERT_EQ(x11.size(), events.size());
        ASSERT_EQ(wayland.size(), events.size());
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_EQ(Describe({wayland[i]}), Describe({x11[i]})) << "key event " << i;
    }
}

// A keymap xkbcommon cannot compile gives no module, from names, text or a
// compositor's descriptor alike.
TEST(WaylandKeymap, KeymapsThatDoNotCompileGiveNone) {
    EXPECT_EQ(plat::wl::Keymap::from_names({"no-such-layout", "", "", "", ""}), nullptr);
    const std::string broken = "xkb_keymap { xkb_symbols { key <AE01> { [ 1 ] }; };";
    EXPECT_EQ(plat::wl::Keymap::from_string(broken), nullptr);
    int fd = memfd_create("keymap_test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, broken.c_str(), broken.size() + 1),
              static_cast<ssize_t>(broken.size() + 1));
    EXPECT_EQ(plat::wl::Keymap::from_fd(fd, static_cast<std::uint32_t>(broken.size() + 1)),
              nullptr);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
}

namespace {

// A compositor's keymap descriptor: the text and its closing NUL in a memfd.
int keymap_fd(const std::string& text) {
    int fd = memfd_create("keymap_test", MFD_CLOEXEC);
    if (fd >= 0 &&
        write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1))
        close(std::exchange(fd, -1));
    return fd;
}

} // namespace

// The keymap sent at start-up is kept as its descriptor until a key needs it:
// one replaced unused is closed, never compiled; the one used is compiled
// once, with the modifiers reported before it was.
TEST(WaylandKeymap, ReceivedKeymapsAreCompiledWhenFirstUsed) {
    const std::string text =
        "xkb_keymap { xkb_keycodes { minimum = 8; maximum = 9; <K1> = 9; }; "
        "xkb_types { include \"complete\" }; xkb_compatibility { include \"complete\" }; "
        "xkb_symbols { key <K1> { [ a, A ] }; }; };";
    const auto size = static_cast<std::uint32_t>(text.size() + 1);
    plat::wl::PendingKeymap pending;
    int replaced = keymap_fd(text), used = keymap_fd(text);
    ASSERT_GE(replaced, 0);
    ASSERT_GE(used, 0);
    pending.receive(replaced, size);
    pending.receive(used, size);
    EXPECT_EQ(fcntl(replaced, F_GETFD), -1) << "the replaced keymap's descriptor is closed";
    EXPECT_NE(fcntl(used, F_GETFD), -1);
    pending.modifiers(1, 0, 0, 0); // Shift
    EXPECT_EQ(pending.compiled(), 0);

    plat::wl::Keymap* map = pending.get();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(pending.compiled(), 1);
    EXPECT_EQ(fcntl(used, F_GETFD), -1) << "the descriptor is closed once read";
    EXPECT_EQ(map->key(1, true).text, "A") << "the modifiers reported before it was compiled";
    EXPECT_EQ(pending.get(), map);
    EXPECT_EQ(pending.compiled(), 1);

    pending.clear();
    EXPECT_EQ(pending.get(), nullptr);
    const std::string broken = "xkb_keymap { xkb_symbols { key <AE01> { [ 1 ] }; };";
    pending.receive(keymap_fd(broken), static_cast<std::uint32_t>(broken.size() + 1));
    EXPECT_EQ(pending.get(), nullptr);
    EXPECT_EQ(pending.get(), nullptr);
    EXPECT_EQ(pending.compiled(), 2) << "a keymap that does not compile is tried once";
}

// Held keys repeat by the keymap's own flag: modifier and lock keys do not,
// in any layout and in a keymap of a keysym a key as wtype makes.
TEST(WaylandKeymap, ModifierKeysAloneDoNotRepeat) {
    struct Row {
        const char* layout;
        std::uint32_t code; // evdev
        bool repeats;
    } rows[] = {
        {"us", 30, true},   {"us", 1, true},    {"us", 28, true},  {"us", 103, true},
        {"us", 68, true},   {"us", 14, true},   {"us", 42, false}, {"us", 54, false},
        {"us", 29, false},  {"us", 56, false},  {"us", 58, false}, {"us", 69, false},
        {"us", 125, false}, {"de", 100, false}, {"de", 16, true},  {"ru", 30, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + " " + std::to_string(row.code));
        auto map = plat::wl::Keymap::from_names({row.layout, "", "", "", ""});
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->repeats(row.code), row.repeats);
    }
    auto own = plat::wl::Keymap::from_string(
        "xkb_keymap { xkb_keycodes { minimum = 8; maximum = 11; <K1> = 9; <K2> = 10; <K3> = 11; "
        "}; xkb_types { include \"complete\" }; xkb_compatibility { include \"complete\" }; "
        "xkb_symbols { key <K1> { [ a ] }; key <K2> { [ Shift_L ] }; key <K3> { [ Escape ] }; "
        "}; };");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->repeats(1));
    EXPECT_FALSE(own->repeats(2));
    EXPECT_TRUE(own->repeats(3));
}

// wtype puts the keys it types on a keymap of its own (one key a keysym, in
// the order given) and sets the modifiers without pressing a key for them;
// the records of its keys are the X11 records of the same keys in the us
// layout, but for their scan codes, which are wtype's.
TEST(WaylandKeymap, SwayDeliversAKeymapAndModifiersThatGiveTheSameRecords) {
    testsupport::Sway* sway = testsupport::StartSharedSway(VPOINTER);
    ASSERT_NE(sway, nullptr);
    auto env = sway->clientEnv();
    // A seat offers a keyboard only while it has one; this one stays for the test.
    testsupport::Child holder({"wtype", "-s", "600000", "-k", "Shift_L"}, env);
    Client client(*env["XDG_RUNTIME_DIR"] + "/" + *env["WAYLAND_DISPLAY"]);
    ASSERT_TRUE(client.ok()) << "no compositor, shm, xdg_wm_base or seat on sway's socket";
    ASSERT_TRUE(client.DispatchUntil([&] { return client.hasKeyboard() && client.focused(); }))
        << "the window got no keyboard focus";

    ASSERT_TRUE(sway->keys({"-M", "ctrl", "q", "-m", "ctrl", "-M", "alt", "h", "-m", "alt", "-k",
                            "F10", "-k", "Escape", "-k", "Return", "-k", "Left", "a1"}));
    const std::vector<Chord> chords = {
        {KEY_LEFTCTRL, KEY_Q}, {KEY_LEFTALT, KEY_H}, {KEY_F10}, {KEY_ESC},
        {KEY_ENTER},           {KEY_LEFT},           {KEY_A},   {KEY_1}};
    // wtype has made its last request: one round trip brings every event.
    ASSERT_TRUE(client.Roundtrip());
    std::vector<KeyRecord> wayland = client.records;
    std::vector<KeyRecord> x11 = X11Records({"us", 0}, Events(chords));
    std::erase_if(x11, IsModifierRecord);
    EXPECT_GE(client.keymaps(), 1);
    ASSERT_EQ(wayland.size(), x11.size()) << Describe(wayland);
    for (size_t i = 0; i < wayland.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wayland[i].scanCode, wayland[i + 1].scanCode) << "a key's press and release";
        wayland[i].scanCode = wayland[i + 1].scanCode = 0;
        x11[i].scanCode = x11[i + 1].scanCode = 0;
    }
    EXPECT_EQ(Describe(wayland), Describe(x11));
}
