// SPDX-License-Identifier: MIT
#include "keymap.h"

#include "plain_keysym.h"

#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <span>

namespace plat::wl {

namespace {

// evdev codes are X keycodes less 8, in xkbcommon as in X.
constexpr std::uint32_t kEvdevOffset = 8;

xkb_context* new_context() {
    return xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

// A level's keysym where it has exactly one; X keeps one per level.
std::uint32_t level_keysym(xkb_keymap* keymap, xkb_keycode_t code, xkb_layout_index_t layout,
                           xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    int n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, level, &syms);
    return n == 1 ? syms[0] : 0;
}

// The control character Xlib makes of an ASCII one with Ctrl held.
char to_control(char c) {
    if ((c >= '@' && c < '\177') || c == ' ')
        return static_cast<char>(c & 0x1F);
    if (c == '2')
        return '\0';
    if (c >= '3' && c <= '7')
        return static_cast<char>(c - ('3' - '\033'));
    if (c == '8')
        return '\177';
    if (c == '/')
        return '_' & 0x1F;
    return c;
}

// The key's level-0 keysym in each of its groups (X numbers up to four), by
// the rule both backends share.
std::uint32_t plain_keysym(xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code) {
    std::array<std::uint32_t, 4> level0{};
    auto groups = std::min<size_t>(xkb_keymap_num_layouts_for_key(keymap, code), level0.size());
    for (size_t g = 0; g < groups; ++g)
        level0[g] = level_keysym(keymap, code, static_cast<xkb_layout_index_t>(g), 0);
    return keys::plain_keysym(std::span(level0.data(), groups),
                              xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

std::string key_text(xkb_state* state, xkb_keycode_t code) {
    char text[64];
    int length = xkb_state_key_get_utf8(state, code, text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text)
        return {};
    return {text, static_cast<size_t>(length)};
}

// With Ctrl, XLookupString takes a non-ASCII key's keysym from the first
// other group that has an ASCII one on the key (Ctrl+C with a Russian layout
// is Ctrl+C), and gives text only where the character is one byte.
void apply_control(xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code, keys::KeyRecord& r) {
    xkb_layout_index_t own = xkb_state_key_get_layout(state, code);
    xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, code);
    for (xkb_layout_index_t g = 0; r.sym > 0x7F && g < groups; ++g) {
        std::uint32_t ascii =
            level_keysym(keymap, code, g, xkb_state_key_get_level(state, code, g));
        if (g != own && ascii != 0 && ascii < 0x80) {
            r.sym = ascii;
            r.text.assign(1, to_control(static_cast<char>(ascii)));
        }
    }
    if (r.text.size() > 1)
        r.text.clear();
}

} // namespace

std::unique_ptr<Keymap> Keymap::adopt(xkb_context* context, xkb_keymap* keymap) {
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<Keymap>(new Keymap(context, keymap));
}

std::unique_ptr<Keymap> Keymap::from_names(const Names& names) {
    xkb_rule_names rmlvo{names.rules.empty() ? "evdev" : names.rules.c_str(),
                         names.model.empty() ? "pc105" : names.model.c_str(), names.layout.c_str(),
                         names.variant.c_str(), names.options.c_str()};
    xkb_context* context = new_context();
    return adopt(context,
                 context ? xkb_keymap_new_from_names(context, &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS)
                         : nullptr);
}

std::unique_ptr<Keymap> Keymap::from_string(const std::string& text) {
    xkb_context* context = new_context();
    return adopt(context, context ? xkb_keymap_new_from_buffer(context, text.data(), text.size(),
                                                               XKB_KEYMAP_FORMAT_TEXT_V1,
                                                               XKB_KEYMAP_COMPILE_NO_FLAGS)
                                  : nullptr);
}

std::unique_ptr<Keymap> Keymap::from_fd(int fd, std::uint32_t size) {
    // The compositor's map is shared and read-only (wl_seat 7: MAP_PRIVATE).
    void* map = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    if (map == MAP_FAILED)
        return nullptr;
    // The text ends in a NUL the compositor counts in the size.
    std::string text(static_cast<const char*>(map), size);
    munmap(map, size);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return from_string(text);
}

Keymap::Keymap(xkb_context* context, xkb_keymap* keymap)
    : context_(context), keymap_(keymap), state_(xkb_state_new(keymap)) {}

Keymap::~Keymap() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void Keymap::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                       std::uint32_t group) {
    xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

keys::KeyRecord Keymap::key(std::uint32_t evdevCode, bool press) const {
    xkb_keycode_t code = evdevCode + kEvdevOffset;
    keys::KeyRecord r;
    r.press = press;
    r.scanCode = evdevCode & 0xFF;
    r.plain = plain_keysym(keymap_, state_, code);
    r.sym = xkb_state_key_get_one_sym(state_, code);
    r.text = key_text(state_, code);
    r.alt = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    r.ctrl = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    r.shift =
        xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    xkb_mod_index_t ctrl = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CTRL);
    if (r.ctrl && xkb_state_mod_index_is_consumed(state_, code, ctrl) <= 0)
        apply_control(keymap_, state_, code, r);
    return r;
}

bool Keymap::repeats(std::uint32_t evdevCode) const {
    return xkb_keymap_key_repeats(keymap_, evdevCode + kEvdevOffset) != 0;
}

} // namespace plat::wl
