// SPDX-License-Identifier: MIT
#include "table.h"

#include <cmath>
#include <cstdio>

namespace vbench {

namespace {

// Collects benchmark results as rows of a Markdown table and counts the missed targets. ratio and
// bound judge their row against a limit and add to missed_, while info and missing add rows that
// do not count. raw takes finished lines, which are kept apart and come out after the rows.
// Nothing is written until print, and medians and ranges come from spread, so NaN samples are
// ignored.
std::string number(double v) {
    char buf[32];
    // Fewer decimals as values grow: 1.234 gives 1.23, 12.34 gives 12.3, and 123.4 gives 123.
    if (v >= 100)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

std::string format_spread(const Spread& s, const std::string& unit) {
    if (s.n == 0)
        return "-";
    std::string out = number(s.median) + " " + unit;
    // A single sample has no range to show.
    if (s.n > 1)
        out += " (" + number(s.min) + "-" + number(s.max) + ")";
    return out;
}

void Table::ratio(const std::string& what, const std::vector<double>& oursValues,
                  const std::vector<double>& bareValues, const std::string& unit, double limit,
                  bool higherIsBetter) {
    // The result is the median of the per-round ratios, not the ratio of the medians. Ours 11, 30,
    // 12 against bare 10, 20, 12 gives 1.1, 1.5, 1.0 and so 1.1, where the medians would give 1.0.
    // A round is skipped if either side is NaN or bare is not positive.
    std::vector<double> pairs;
    for (size_t i = 0; i < oursValues.size() && i < bareValues.size(); ++i)
        if (bareValues[i] > 0 && !std::isnan(oursValues[i]))
            pairs.push_back(oursValues[i] / bareValues[i]);
    const Spread ours = spread(oursValues), bare = spread(bareValues);
    const double r = spread(pairs).median;
    // Without pairs r is 0, which would pass an upper limit, so an empty set counts as missed.
    bool met = !pairs.empty() && (higherIsBetter ? r >= limit : r <= limit);
    char ratio[32], target[32];
    std::snprintf(ratio, sizeof ratio, "%.3f", r);
    std::snprintf(target, sizeof target, "%s %.2f", higherIsBetter ? ">=" : "<=", limit);
    rows_.push_back({what, format_spread(ours, unit), format_spread(bare, unit), ratio, target,
                     met ? "yes" : "**no**"});
    missed_ += met ? 0 : 1;
}

void Table::bound(const std::string& what, const Spread& ours, const Spread& bare,
                  const std::string& unit, double limit, const std::string& targetText) {
    // The limit applies to our median itself, in its unit; bare is shown only for comparison.
    bool met = ours.n > 0 && ours.median <= limit;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.3f", bare.median > 0 ? ours.median / bare.median : 0);
    rows_.push_back({what, format_spread(ours, unit), format_spread(bare, unit),
                     bare.n ? ratio : "-", targetText, met ? "yes" : "**no**"});
    missed_ += met ? 0 : 1;
}

void Table::info(const std::string& what, const std::vector<double>& ours,
                 const std::vector<double>& bare, const std::string& unit) {
    const Spread o = spread(ours), b = spread(bare);
    char ratio[32] = "-";
    if (b.median > 0)
        std::snprintf(ratio, sizeof ratio, "%.3f", o.median / b.median);
    rows_.push_back(
        {what, format_spread(o, unit), format_spread(b, unit), ratio, "(explains)", "-"});
}

void Table::raw(const std::string& line) {
    raw_.push_back(line);
    // A line adds at most one miss, however many of its cells say no.
    missed_ += line.find("| **no**") != std::string::npos ? 1 : 0;
}

void Table::missing(const std::string& what, const std::string& why) {
    rows_.push_back({what, "-", "-", "-", why, "not measured"});
}

void Table::print() const {
    std::printf("| what | ours: median (min-max) | bare: median (min-max) | ours/bare | target "
                "| met |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows_)
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.what.c_str(), r.ours.c_str(),
                    r.bare.c_str(), r.ratio.c_str(), r.target.c_str(), r.met.c_str());
    for (const std::string& line : raw_)
        std::printf("%s\n", line.c_str());
}

} // namespace vbench
