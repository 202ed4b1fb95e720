// SPDX-License-Identifier: MIT
// The keyboard's keymap as the compositor last sent it, compiled when it is
// first used. xkbcommon takes about a millisecond to compile one, and the
// compositor sends it during start-up's round trips, long before the first
// key: until then only its descriptor and the modifiers reported are kept.
#pragma once

#include <cstdint>
#include <memory>

namespace plat::wl {

class Keymap;

class PendingKeymap {
public:
    PendingKeymap() = default;
    ~PendingKeymap();
    PendingKeymap(const PendingKeymap&) = delete;
    PendingKeymap& operator=(const PendingKeymap&) = delete;

    // wl_keyboard.keymap in format xkb_v1: takes the descriptor, closing the
    // one of a keymap never used. The new keymap starts with no modifiers.
    void receive(int fd, std::uint32_t size);
    // No keymap: one of another format came, or the keyboard went.
    void clear();
    // wl_keyboard.modifiers, for the keymap now or once it is compiled.
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group);
    // The keymap, compiled on the first call after receive(); null when
    // there is none or it does not compile.
    Keymap* get();
    // How many keymaps have been compiled here (tests count them).
    int compiled() const { return compiled_; }

private:
    struct Modifiers {
        std::uint32_t depressed = 0, latched = 0, locked = 0, group = 0;
    };
    void close_fd();

    int fd_ = -1; // received, not yet compiled
    std::uint32_t size_ = 0;
    Modifiers modifiers_;
    std::unique_ptr<Keymap> keymap_;
    int compiled_ = 0;
};

} // namespace plat::wl
