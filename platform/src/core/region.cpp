// SPDX-License-Identifier: MIT
#include "core/region.h"

#include <algorithm>

namespace plat::core {

namespace {

bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// What is left of `from` once `cut` is taken out: up to four pieces, bands
// above and below, then the parts beside it.
template <typename Out> void cut_out(const RECT& from, const RECT& cut, Out&& out) {
    if (from.top < cut.top)
        out({from.left, from.top, from.right, cut.top});
    if (cut.bottom < from.bottom)
        out({from.left, cut.bottom, from.right, from.bottom});
    LONG top = std::max(from.top, cut.top), bottom = std::min(from.bottom, cut.bottom);
    if (from.left < cut.left)
        out({from.left, top, cut.left, bottom});
    if (cut.right < from.right)
        out({cut.right, top, from.right, bottom});
}

} // namespace

void RectRegion::add(const RECT& r) {
    if (is_empty(r))
        return;
    // The common cases take no allocation once the list has room (clear
    // keeps it): a rectangle inside one already there, or touching none.
    bool overlaps = false;
    for (const RECT& have : rects_) {
        if (contains(have, r))
            return;
        overlaps = overlaps || overlap(have, r);
    }
    if (!overlaps) {
        rects_.push_back(r);
        return;
    }
    // Only the parts not covered yet go in, so the rectangles stay disjoint.
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> left;
        for (const RECT& p : pieces) {
            if (overlap(p, have))
                cut_out(p, have, [&](const RECT& q) { left.push_back(q); });
            else
                left.push_back(p);
        }
        pieces.swap(left);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectRegion::subtract(const RECT& r) {
    if (is_empty(r))
        return;
    std::vector<RECT> kept;
    kept.reserve(rects_.size());
    for (const RECT& have : rects_) {
        if (overlap(have, r))
            cut_out(have, r, [&](const RECT& q) { kept.push_back(q); });
        else
            kept.push_back(have);
    }
    rects_.swap(kept);
}

RECT RectRegion::bounds() const {
    if (rects_.empty())
        return {0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

} // namespace plat::core
