// Medians and ranges of repeated measurements.
#pragma once

#include <vector>

namespace vbench {

struct Spread {
    double median = 0, min = 0, max = 0;
    int n = 0;
};

Spread spread(std::vector<double> values);

} // namespace vbench
