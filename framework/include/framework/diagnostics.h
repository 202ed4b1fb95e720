// SPDX-License-Identifier: MIT
// Diagnostics: assertions, validity checks, dumps, and tagged allocation.
// In debug builds (_DEBUG) a failed assertion writes "file:line: assertion
// failed: expr" on stderr and breaks into a debugger only when one is
// attached; release builds compile the checks out.
#pragma once

#include "object.h"

#include <cstdio>
#include <string>

class CDumpContext {
public:
    explicit CDumpContext(std::FILE* file = stderr) : m_pFile(file) {}

    CDumpContext& operator<<(LPCSTR text);
    CDumpContext& operator<<(const std::string& text);
    CDumpContext& operator<<(int value);
    CDumpContext& operator<<(unsigned value);
    CDumpContext& operator<<(long value);
    CDumpContext& operator<<(unsigned long value);
    CDumpContext& operator<<(double value);
    CDumpContext& operator<<(const void* pointer);
    void Flush();

private:
    std::FILE* m_pFile;
};

// The process's dump context: stderr.
extern CDumpContext afxDump;

// Reports a failed check; TRUE when a debugger is attached and should break.
BOOL AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszExpression = nullptr);
// Checks that pOb is not null, then runs its AssertValid.
void AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);
BOOL AfxIsDebuggerAttached();
void AfxDebugBreak();

#ifdef _DEBUG
#define ASSERT(f)                                                                                  \
    do {                                                                                           \
        if (!(f) && AfxAssertFailedLine(__FILE__, __LINE__, #f))                                   \
            AfxDebugBreak();                                                                       \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) AfxAssertValidObject(pOb, __FILE__, __LINE__)
#define DEBUG_NEW new (THIS_FILE, __LINE__)
#else
// sizeof keeps the operands "used" without evaluating them.
#define ASSERT(f) static_cast<void>(sizeof(!(f)))
#define VERIFY(f) static_cast<void>(f)
#define ASSERT_VALID(pOb) static_cast<void>(sizeof(pOb))
#define DEBUG_NEW new
#endif
#define ASSERT_KINDOF(class_name, pOb) ASSERT((pOb)->IsKindOf(RUNTIME_CLASS(class_name)))

// Allocation of framework objects (CObject's operator new). A hook may refuse
// an allocation (return FALSE): the allocation then yields null. Result: the
// previous hook.
using AFX_ALLOC_HOOK = BOOL (*)(std::size_t nSize, LPCSTR lpszFileName, int nLine);
AFX_ALLOC_HOOK AfxSetAllocHook(AFX_ALLOC_HOOK pfnNewHook);

// Debug builds keep every framework object's allocation with its module and
// line; at process exit the ones still allocated are reported on stderr.
// Release builds keep nothing: the count is 0 and the report is empty.
std::size_t AfxLiveObjectCount();
// Writes the report of the blocks still allocated; FALSE if there are none.
BOOL AfxDumpMemoryLeaks(std::FILE* file = stderr);
// Makes the report run at process exit (once). The application's base
// constructor calls it, so the report comes after the application object's
// destruction.
void AfxReportLeaksAtExit();
