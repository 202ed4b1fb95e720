// SPDX-License-Identifier: MIT
// The keysym a key stands for in menus and virtual-key codes, whatever the
// modifiers and whichever script the active layout writes: the active
// group's unshifted keysym; for a key with fewer groups, its first group's;
// and where that is a letter of another script (Cyrillic, Greek), the first
// Latin one any group has on the same key, so Alt+H still opens Help with a
// Russian layout active. Pure, so both backends use the one rule.
#pragma once

#include <cstdint>
#include <span>

namespace plat::keys {

// level0[g]: the key's unshifted keysym in group g, 0 where the key has none.
constexpr std::uint32_t plain_keysym(std::span<const std::uint32_t> level0, unsigned activeGroup) {
    std::uint32_t sym = activeGroup < level0.size() ? level0[activeGroup] : 0;
    if (sym == 0 && !level0.empty())
        sym = level0[0];
    // Characters beyond Latin-1 below the function keys (0xFF00 up).
    if (sym > 0xFF && sym < 0xFF00) {
        for (std::uint32_t latin : level0)
            if (latin != 0 && latin <= 0xFF)
                return latin;
    }
    return sym;
}

} // namespace plat::keys
