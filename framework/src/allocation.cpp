// SPDX-License-Identifier: MIT
// The allocator of framework objects. Debug builds put a header before each
// block with its module and line and keep the blocks in one list, so the
// ones still allocated at exit can be reported.
#include "framework/diagnostics.h"

#include <cstdint>
#include <cstdlib>

namespace {

AFX_ALLOC_HOOK g_hook = nullptr;

#ifdef _DEBUG
struct alignas(alignof(std::max_align_t)) Block {
    Block* prev;
    Block* next;
    LPCSTR file; // null: untagged
    int line;
    std::size_t size;
};

// The list's head links to itself when it is empty; constant-initialized, so
// it works before and after every static constructor and destructor.
constinit Block g_live = {&g_live, &g_live, nullptr, 0, 0};
std::size_t g_count = 0;
#endif

void* Allocate(std::size_t nSize, LPCSTR file, int line) {
    if (g_hook && !g_hook(nSize, file, line))
        return nullptr;
#ifdef _DEBUG
    if (nSize > SIZE_MAX - sizeof(Block))
        return nullptr;
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + nSize));
    if (!block)
        return nullptr;
    *block = Block{g_live.prev, &g_live, file, line, nSize};
    g_live.prev->next = block;
    g_live.prev = block;
    ++g_count;
    AfxReportLeaksAtExit();
    return block + 1;
#else
    return std::malloc(nSize ? nSize : 1);
#endif
}

void Release(void* p) {
    if (!p)
        return;
#ifdef _DEBUG
    Block* block = static_cast<Block*>(p) - 1;
    block->prev->next = block->next;
    block->next->prev = block->prev;
    --g_count;
    std::free(block);
#else
    std::free(p);
#endif
}

} // namespace

void* CObject::operator new(std::size_t nSize) noexcept {
    return Allocate(nSize, nullptr, 0);
}

void* CObject::operator new(std::size_t nSize, LPCSTR lpszFileName, int nLine) noexcept {
    return Allocate(nSize, lpszFileName, nLine);
}

void CObject::operator delete(void* p) noexcept {
    Release(p);
}

void CObject::operator delete(void* p, LPCSTR /*lpszFileName*/, int /*nLine*/) noexcept {
    Release(p);
}

AFX_ALLOC_HOOK AfxSetAllocHook(AFX_ALLOC_HOOK pfnNewHook) {
    AFX_ALLOC_HOOK old = g_hook;
    g_hook = pfnNewHook;
    return old;
}

#ifdef _DEBUG
std::size_t AfxLiveObjectCount() {
    return g_count;
}

BOOL AfxDumpMemoryLeaks(std::FILE* file) {
    if (g_count == 0)
        return FALSE;
    std::fprintf(file, "memory leaks: %zu framework object%s still allocated\n", g_count,
                 g_count == 1 ? "" : "s");
    for (const Block* b = g_live.next; b != &g_live; b = b->next) {
        if (b->file)
            std::fprintf(file, "%s:%d: %zu bytes\n", b->file, b->line, b->size);
        else
            std::fprintf(file, "(untagged): %zu bytes\n", b->size);
    }
    std::fflush(file);
    return TRUE;
}

void AfxReportLeaksAtExit() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] { AfxDumpMemoryLeaks(stderr); });
    }
}
#else
std::size_t AfxLiveObjectCount() {
    return 0;
}

BOOL AfxDumpMemoryLeaks(std::FILE* /*file*/) {
    return FALSE;
}

void AfxReportLeaksAtExit() {}
#endif
