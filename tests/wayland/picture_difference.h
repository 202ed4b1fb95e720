// SPDX-License-Identifier: MIT
// What a failed picture comparison says: how many pixels differ and by how
// much, for pictures as the drivers grab them (0xRRGGBB, row by row).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::string difference(const std::vector<std::uint32_t>& a,
                              const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size())
        return "sizes differ (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
               " pixels)";
    int count = 0, largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++count;
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
    }
    std::ostringstream out;
    out << count << " of " << a.size() << " pixels differ, by up to " << largest << " in a channel";
    return out.str();
}

} // namespace testsupport
