// SPDX-License-Identifier: MIT
#include "stats.h"

#include <algorithm>
#include <cmath>

namespace vbench {

// Drops NaN first, as it would break the sort's ordering, then takes median and range; with
// nothing left, n is 0.
Spread spread(std::vector<double> v) {
    std::erase_if(v, [](double x) { return std::isnan(x); });
    Spread s;
    s.n = static_cast<int>(v.size());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    // 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    s.median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

} // namespace vbench
