// SPDX-License-Identifier: MIT
// The Wayland backend's keyboard: a wl_keyboard keymap and the modifiers the
// compositor reports, read through xkbcommon into the key records the X11
// backend makes of its key events, so the core's one translation gives the
// same messages on both. A key's text is what X's XLookupString gives in a
// UTF-8 locale: Ctrl+letter a control character, Ctrl with any other
// character nothing.
#pragma once

#include "key_record.h"

#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace plat::wl {

class Keymap {
public:
    // Names as setxkbmap takes them (rules "evdev", model "pc105" when empty).
    struct Names {
        std::string layout, variant, options, rules, model;
    };
    // Null when xkbcommon cannot compile the keymap.
    static std::unique_ptr<Keymap> from_names(const Names& names);
    // From wl_keyboard.keymap (format xkb_v1): the descriptor is mapped, read
    // and closed here.
    static std::unique_ptr<Keymap> from_fd(int fd, std::uint32_t size);
    static std::unique_ptr<Keymap> from_string(const std::string& text);

    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // wl_keyboard.modifiers: the serialized modifier masks and the layout.
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group);
    // wl_keyboard.key: the record of an evdev key code pressed or released,
    // in the modifier state of the last modifiers() call (a modifier key's own
    // press is read before the compositor reports its effect, as on X11).
    keys::KeyRecord key(std::uint32_t evdevCode, bool press) const;
    // Whether the keymap has the key repeat while held (modifier keys do not).
    bool repeats(std::uint32_t evdevCode) const;

private:
    Keymap(xkb_context* context, xkb_keymap* keymap);
    // Takes both; null (and the context freed) when the keymap did not compile.
    static std::unique_ptr<Keymap> adopt(xkb_context* context, xkb_keymap* keymap);
    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

} // namespace plat::wl
