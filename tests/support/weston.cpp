// SPDX-License-Identifier: MIT
#include "weston.h"

#include "xdriver.h"

#include "weston-screenshooter-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Runs a private weston and reads its screen back as pixels. The constructor writes the config,
// starts the compositor, waits for its socket, then polls grab() until the background is drawn; a
// step that fails ends in kill(), and StartSharedWeston learns of it through ok(). No Wayland
// connection is kept between pictures: take_shot connects, has one shot copied into shared memory
// and disconnects, and reports failure as an empty vector.
std::string config() {
    char background[16];
    // kBackground, 0x204060, becomes 0xff204060: ten characters and the terminator, within the 16
    // bytes.
    std::snprintf(background, sizeof background, "0xff%06x", Weston::kBackground);
    // No animations: a window is pictured as it is, not zooming in or fading out.
    return std::string("[shell]\nbackground-color=") + background +
           "\npanel-position=none\n"
           "animation=none\nclose-animation=none\nstartup-animation=none\n";
}

// A client of its own for each picture: the output, shared memory and the
// screenshooter, a buffer of the output's size, the shot, its done event.
struct Shot {
    wl_output* output = nullptr;
    wl_shm* shm = nullptr;
    weston_screenshooter* shooter = nullptr;
    bool done = false;
};

// Called for an announced global while take_shot dispatches events. The first of a kind wins: with
// two outputs, the second is ignored.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* s = static_cast<Shot*>(data);
    auto bind = [&](const wl_interface& i) { return wl_registry_bind(registry, name, &i, 1); };
    if (!s->output && std::strcmp(interface, wl_output_interface.name) == 0)
        s->output = static_cast<wl_output*>(bind(wl_output_interface));
    else if (!s->shm && std::strcmp(interface, wl_shm_interface.name) == 0)
        s->shm = static_cast<wl_shm*>(bind(wl_shm_interface));
    else if (!s->shooter && std::strcmp(interface, weston_screenshooter_interface.name) == 0)
        s->shooter = static_cast<weston_screenshooter*>(bind(weston_screenshooter_interface));
}
// Nothing to undo on so short a connection, but libwayland aborts on a null listener entry.
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, global_remove};
void done(void* data, weston_screenshooter*) {
    static_cast<Shot*>(data)->done = true;
}
const weston_screenshooter_listener kShooter = {done};

// The XRGB8888 pixels of the output, the X byte left out: the compositor
// copies surfaces' X bytes as they are, and an XRGB client may leave them 0.
std::vector<std::uint32_t> take_shot(const std::string& socketPath, int width, int height) {
    wl_display* display = wl_display_connect(socketPath.c_str());
    if (!display)
        return {};
    Shot s;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &s);
    // The server announces its globals before it answers this roundtrip, so afterwards a pointer
    // still null means the interface is not offered.
    wl_display_roundtrip(display);
    std::vector<std::uint32_t> px;
    const int stride = width * 4;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = memfd_create("weston-shot", MFD_CLOEXEC);
    void* data = MAP_FAILED;
    // The order counts: a new memfd is empty, and touching a mapping beyond the file's end raises
    // SIGBUS, so it is sized first. For 800 x 600 the stride is 3200 and the size 1920000 bytes. A
    // failure here skips the shot and leaves px empty.
    if (s.output && s.shm && s.shooter && fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) == 0 &&
        (data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) != MAP_FAILED) {
        wl_shm_pool* pool = wl_shm_create_pool(s.shm, fd, static_cast<int32_t>(size));
        wl_buffer* buffer =
            wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
        weston_screenshooter_add_listener(s.shooter, &kShooter, &s);
        weston_screenshooter_take_shot(s.shooter, s.output, buffer);
        // The listener sets s.done while a roundtrip dispatches events; a negative result means
        // the connection broke, and the loop ends without pixels.
        while (!s.done && wl_display_roundtrip(display) >= 0) {
        }
        if (s.done) {
            // Copied out before munmap. A word 0xff204060 is masked to 0x204060, the form the
            // constructor compares with kBackground.
            const auto* words = static_cast<const std::uint32_t*>(data);
            px.assign(words, words + size / 4);
            for (auto& p : px)
                p &= 0xffffff;
        }
        wl_buffer_destroy(buffer);
        wl_shm_pool_destroy(pool);
        munmap(data, size);
    }
    if (fd >= 0)
        close(fd);
    if (s.shooter)
        weston_screenshooter_destroy(s.shooter);
    if (s.shm)
        wl_shm_destroy(s.shm);
    if (s.output)
        wl_output_destroy(s.output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return px;
}

} // namespace

Weston::Weston(int width, int height) : width_(width), height_(height) {
    // No idle time: weston would blank the output after five minutes.
    if (!prepare("weston", {{"weston.ini", config()}}) ||
        !start({"weston", "--backend=headless-backend.so", "--use-pixman",
                "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                "--idle-time=0", "--debug", "--config=" + path("weston.ini")},
               {}, "weston.log") ||
        !waitSocket([](const CompositorProbe& p) {
            return p.has({"wl_output", "xdg_wm_base", "weston_screenshooter"});
        })) {
        kill();
        return;
    }
    // The shell's client draws the background a little after the socket is up.
    auto drawn = [this] {
        // A failed shot just means another try; front() is the top left pixel and needs a
        // non-empty vector.
        auto shot = grab();
        return !shot.empty() && shot.front() == kBackground;
    };
    if (!XDriver::waitUntil(drawn, std::chrono::seconds(20))) {
        error_ = "weston showed no background in 20 s (or its screenshooter failed): " + logTail();
        kill();
    }
}

std::vector<std::uint32_t> Weston::grab() {
    return take_shot(socketPath(), width_, height_);
}

Weston* StartSharedWeston() {
    static Weston* compositor = nullptr;
    if (!compositor) {
        compositor = new Weston(800, 600);
        // Registered before the ok() check, so an instance that failed to start is deleted at exit
        // too. The pointer is static, so the lambda needs no capture and converts to the plain
        // function pointer atexit takes.
        std::atexit([] { delete compositor; });
        if (!compositor->ok()) {
            std::fprintf(stderr, "tests: could not start headless weston: %s\n",
                         compositor->error().c_str());
            return nullptr;
        }
    }
    return compositor;
}

} // namespace testsupport
