// SPDX-License-Identifier: MIT
// Where a dialog goes. A window manager puts its frame where the dialog asks
// to be, so the frame (not the client area) is centred on the owner's frame,
// on the work area; the frames and the area are the backend's to find out.
// Without a window manager, or without extents, frames are client areas.
#include "session.h"
#include "ui/ui.h"

#include <algorithm>
#include <climits>

namespace plat::ui {

namespace {

// One axis of place_frame.
LONG place_axis(LONG aroundLo, LONG aroundHi, LONG size, LONG areaLo, LONG areaHi, LONG keepLo,
                LONG keepHi, bool keep) {
    LONG pos = aroundLo + (aroundHi - aroundLo - size) / 2;
    if (size <= areaHi - areaLo)
        return std::clamp(pos, areaLo, areaHi - size);
    pos = areaLo;
    if (keep && pos + keepHi > areaHi)
        pos = std::max(areaHi - keepHi, areaLo - keepLo);
    return pos;
}

} // namespace

POINT place_frame(const RECT& around, SIZE frame, const RECT& area, const RECT* keep) {
    RECT k = keep ? *keep : RECT{};
    return {place_axis(around.left, around.right, frame.cx, area.left, area.right, k.left, k.right,
                       keep != nullptr),
            place_axis(around.top, around.bottom, frame.cy, area.top, area.bottom, k.top, k.bottom,
                       keep != nullptr)};
}

POINT dialog_position(HWND owner, int width, int height, const RECT* keep, const FrameExtents& e) {
    Backend& backend = *session().backend;
    RECT area = backend.work_area();
    RECT around = area;
    if (owner)
        backend.frame_of(owner, &around);
    RECT keepInFrame{};
    if (keep)
        keepInFrame = {keep->left + e.left, keep->top + e.top, keep->right + e.left,
                       keep->bottom + e.top};
    POINT frame = place_frame(around, {width + e.left + e.right, height + e.top + e.bottom}, area,
                              keep ? &keepInFrame : nullptr);
    return {frame.x + e.left, frame.y + e.top};
}

} // namespace plat::ui
