// SPDX-License-Identifier: MIT
// Menu templates, standard form: a header (version 0, offset to the items),
// then items: flags, a command id unless MF_POPUP, the text; a popup's items
// follow it; MF_END marks the last item of each level.
#include "platform/constants.h"
#include "res/parsed.h"
#include "res/reader.h"

namespace res {
namespace {

bool parse_items(Reader& r, int depth, std::vector<MenuItem>* out) {
    if (depth > kMaxMenuDepth)
        return false;
    for (;;) {
        MenuItem item;
        if (!r.u16(&item.flags))
            return false;
        if (!(item.flags & MF_POPUP) && !r.u16(&item.id))
            return false;
        if (!r.wstring(&item.text))
            return false;
        if ((item.flags & MF_POPUP) && !parse_items(r, depth + 1, &item.children))
            return false;
        out->push_back(std::move(item));
        if (out->back().flags & MF_END)
            return true;
    }
}

} // namespace

bool parse_menu(std::span<const BYTE> bytes, Menu* out) {
    Reader r(bytes);
    WORD version = 0, headerSize = 0;
    // Version 1 is the extended form, which these programs do not use.
    if (!r.u16(&version) || !r.u16(&headerSize) || version != 0 || !r.skip(headerSize))
        return invalid();
    Menu menu;
    if (!parse_items(r, 1, &menu.items))
        return invalid();
    *out = std::move(menu);
    return true;
}

} // namespace res
