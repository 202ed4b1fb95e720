// SPDX-License-Identifier: MIT
#include "internal.h"

#include <cctype>
#include <cstring>

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    CWinApp* app = AfxGetApp();
    CWnd* mainWnd = AfxGetMainWnd();
    LPCSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    return ::MessageBox(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, lpszText, caption, nType);
}

namespace {

// At most one conversion, and that one %d or %i (with flags, width and
// precision); "%%" is a percent sign. Anything else would make printf read
// an argument that is not there.
bool TakesOneInteger(const char* format) {
    int conversions = 0;
    const char* p = format;
    while (*p) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (*p != 'd' && *p != 'i')
            return false;
        ++p;
        ++conversions;
    }
    return conversions <= 1;
}

} // namespace

int AfxFormattedMessageBox(LPCSTR lpszFormat, int nValue, UINT nType, UINT nIDHelp) {
    if (!lpszFormat)
        lpszFormat = "";
    std::string text;
    if (TakesOneInteger(lpszFormat)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        int length = std::snprintf(nullptr, 0, lpszFormat, nValue);
        text.resize(static_cast<size_t>(length > 0 ? length : 0) + 1);
        std::snprintf(text.data(), text.size(), lpszFormat, nValue);
#pragma GCC diagnostic pop
        text.resize(text.size() - 1);
    } else {
        ASSERT(!"the format of a formatted message box takes one %d");
        text = lpszFormat;
    }
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}
