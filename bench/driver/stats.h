// SPDX-License-Identifier: MIT
// Medians and ranges of repeated measurements.
#pragma once

#include <vector>

namespace vbench {

struct Spread {
    double median = 0, min = 0, max = 0;
    int n = 0;
};

// NaN values (failed runs) are left out.
Spread spread(std::vector<double> values);

} // namespace vbench
