// SPDX-License-Identifier: MIT
#include "pending_keymap.h"

#include "keymap.h"

#include <unistd.h>

#include <utility>

namespace plat::wl {

PendingKeymap::~PendingKeymap() {
    close_fd();
}

void PendingKeymap::close_fd() {
    // Zero is a valid descriptor, so only a negative value means none is held.
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
}

void PendingKeymap::receive(int fd, std::uint32_t size) {
    // Goes first: it closes an unused older descriptor and resets the modifiers, which belonged to
    // the keymap being replaced.
    clear();
    fd_ = fd;
    size_ = size;
}

void PendingKeymap::clear() {
    close_fd();
    keymap_.reset();
    modifiers_ = {};
}

void PendingKeymap::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                              std::uint32_t group) {
    modifiers_ = {depressed, latched, locked, group};
    if (keymap_)
        keymap_->modifiers(depressed, latched, locked, group);
}

Keymap* PendingKeymap::get() {
    if (fd_ >= 0) {
        ++compiled_;
        // from_fd() closes the descriptor, so fd_ gives it up here. A failed compile is therefore
        // not tried again: get() stays null until the next receive().
        keymap_ = Keymap::from_fd(std::exchange(fd_, -1), size_);
        if (keymap_)
            keymap_->modifiers(modifiers_.depressed, modifiers_.latched, modifiers_.locked,
                               modifiers_.group);
    }
    return keymap_.get();
}

} // namespace plat::wl
