// SPDX-License-Identifier: MIT
#include "framework/diagnostics.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

// Writes diagnostic text to C streams and reports failed assertions. Each dump operator writes to
// the context's m_pFile and returns the context, so calls can be chained. A failed assertion is
// printed to stderr, and the result tells the caller whether a debugger is there to break into.
CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(LPCSTR text) {
    std::fputs(text ? text : "(null)", m_pFile);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const std::string& text) {
    // Goes through the C string, so text after an embedded null character is not written.
    return *this << text.c_str();
}

CDumpContext& CDumpContext::operator<<(int value) {
    std::fprintf(m_pFile, "%d", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(unsigned value) {
    std::fprintf(m_pFile, "%u", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(long value) {
    std::fprintf(m_pFile, "%ld", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(unsigned long value) {
    std::fprintf(m_pFile, "%lu", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(double value) {
    std::fprintf(m_pFile, "%g", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* pointer) {
    std::fprintf(m_pFile, "%p", pointer);
    return *this;
}

void CDumpContext::Flush() {
    std::fflush(m_pFile);
}

BOOL AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszExpression) {
    std::fprintf(stderr, "%s:%d: assertion failed%s%s\n", lpszFileName ? lpszFileName : "?", nLine,
                 lpszExpression ? ": " : "", lpszExpression ? lpszExpression : "");
    std::fflush(stderr);
    return AfxIsDebuggerAttached();
}

void AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine) {
    if (!pOb) {
        if (AfxAssertFailedLine(lpszFileName, nLine, "object is null"))
            AfxDebugBreak();
        // Returns even after a break was continued, since the virtual call below needs an object.
        return;
    }
    pOb->AssertValid();
}

BOOL AfxIsDebuggerAttached() {
    // A tracer (a debugger) shows in the process status as a non-zero pid.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the line's start. strtol skips the blank after the colon: "TracerPid:
        // 1234" gives TRUE, "TracerPid: 0" FALSE.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + std::strlen("TracerPid:"), nullptr, 10) != 0;
    }
    // Also the result when the status file cannot be opened.
    return FALSE;
}

void AfxDebugBreak() {
    // Without a debugger, SIGTRAP by default ends the process, so AfxAssertValidObject checks for
    // one first.
    std::raise(SIGTRAP);
}
