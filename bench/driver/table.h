// SPDX-License-Identifier: MIT
// The result table, printed as Markdown so it can go into the README as is.
#pragma once

#include "stats.h"

#include <optional>
#include <string>
#include <vector>

namespace vbench {

class Table {
public:
    // A ratio row: ours against the bare program, measured in pairs (the
    // same index, taken one right after the other; NaN where a run failed).
    // The ratio is the median of the pairs' ratios, so that a load that comes
    // and goes on the machine weighs on both sides of each. Met when it is
    // <= limit (or >= limit when higherIsBetter).
    void ratio(const std::string& what, const std::vector<double>& ours,
               const std::vector<double>& bare, const std::string& unit, double limit,
               bool higherIsBetter = false);
    // A row whose target is a value, not a ratio.
    void bound(const std::string& what, const Spread& ours, const Spread& bare,
               const std::string& unit, double limit, const std::string& targetText);
    // A row made elsewhere, in this table's format; a last column of
    // "**no**..." counts as a missed target.
    void raw(const std::string& line);
    // A row that explains others and has no target of its own.
    void info(const std::string& what, const std::vector<double>& ours,
              const std::vector<double>& bare, const std::string& unit);
    // A row that could not be measured, and why.
    void missing(const std::string& what, const std::string& why);
    void print() const;
    int missed() const { return missed_; }

private:
    struct Row {
        std::string what, ours, bare, ratio, target, met;
    };
    std::vector<Row> rows_;
    std::vector<std::string> raw_;
    int missed_ = 0;
};

std::string format_spread(const Spread& s, const std::string& unit);

} // namespace vbench
