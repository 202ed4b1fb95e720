// SPDX-License-Identifier: MIT
// A window's update region: a set of pixels kept as disjoint rectangles.
// It grows by invalidation and shrinks by validation; BeginPaint hands out
// its bounding box. Rectangles are half-open, as RECT is.
#pragma once

#include "platform/platform.h"

#include <vector>

namespace plat::core {

class RectRegion {
public:
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    void add(const RECT& r);
    void subtract(const RECT& r);
    RECT bounds() const; // {0, 0, 0, 0} when empty
    const std::vector<RECT>& rects() const { return rects_; }

private:
    std::vector<RECT> rects_; // disjoint, none empty
};

} // namespace plat::core
