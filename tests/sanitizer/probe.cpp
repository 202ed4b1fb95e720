// SPDX-License-Identifier: MIT
// Does one wrong thing on request, for the sanitizer test to see reported.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* g_kept = nullptr;

void* lose_a_block() {
    return std::malloc(48);
}

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "leak") == 0) {
        void* p = lose_a_block();
        std::printf("%p\n", p); // used, then forgotten
        return 0;
    }
    if (std::strcmp(what, "reachable") == 0) {
        g_kept = lose_a_block(); // still referenced at exit: not a leak
        return 0;
    }
    if (std::strcmp(what, "overflow") == 0) {
        volatile int big = INT_MAX;
        int sum = big + argc;
        return sum == 0 ? 1 : 0;
    }
    return 0;
}
