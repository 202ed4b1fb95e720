// SPDX-License-Identifier: MIT
#include "internal.h"

namespace afx {

std::string LoadString(UINT nID) {
    char buffer[4096];
    int length = ::LoadString(AfxGetInstanceHandle(), nID, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

std::string Field(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return "";
        ++start;
    }
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace afx
