// SPDX-License-Identifier: MIT
// Dialog templates, standard form: DLGTEMPLATE, menu, class, caption, the
// font with DS_SETFONT, then per control (each DWORD-aligned) DLGITEMTEMPLATE,
// class, title and creation data.
#include "platform/constants.h"
#include "res/parsed.h"
#include "res/reader.h"

namespace res {
namespace {

bool parse_item(Reader& r, DialogItem* item) {
    r.align(4);
    if (!r.u32(&item->style) || !r.u32(&item->exStyle) || !r.i16(&item->x) || !r.i16(&item->y) ||
        !r.i16(&item->cx) || !r.i16(&item->cy) || !r.u16(&item->id))
        return false;
    if (!r.name_or_id(&item->windowClass) || !r.name_or_id(&item->title))
        return false;
    // The size word counts itself.
    WORD extra = 0;
    if (!r.u16(&extra))
        return false;
    if (extra == 0)
        return true;
    std::span<const BYTE> data;
    if (extra < 2 || !r.take(extra - 2u, &data))
        return false;
    item->creationData.assign(data.begin(), data.end());
    return true;
}

} // namespace

bool parse_dialog(std::span<const BYTE> bytes, Dialog* out) {
    Reader r(bytes);
    Dialog dialog;
    WORD count = 0;
    if (!r.u32(&dialog.style) || !r.u32(&dialog.exStyle))
        return invalid();
    // An extended template starts with version 1 and signature 0xFFFF.
    if ((dialog.style & 0xFFFF) == 1 && (dialog.style >> 16) == 0xFFFF)
        return invalid();
    if (!r.u16(&count) || !r.i16(&dialog.x) || !r.i16(&dialog.y) || !r.i16(&dialog.cx) ||
        !r.i16(&dialog.cy))
        return invalid();
    if (!r.name_or_id(&dialog.menu) || !r.name_or_id(&dialog.windowClass) ||
        !r.wstring(&dialog.caption))
        return invalid();
    if ((dialog.style & DS_SETFONT) && (!r.u16(&dialog.pointSize) || !r.wstring(&dialog.faceName)))
        return invalid();
    for (WORD i = 0; i < count; ++i) {
        DialogItem item;
        if (!parse_item(r, &item))
            return invalid();
        dialog.items.push_back(std::move(item));
    }
    *out = std::move(dialog);
    return true;
}

} // namespace res
