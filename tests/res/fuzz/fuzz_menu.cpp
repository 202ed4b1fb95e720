// SPDX-License-Identifier: MIT
// Menu templates: every level ends with its one MF_END item; popups are not empty.
#include "fuzz.h"

#include "platform/constants.h"

namespace {

void check_level(const std::vector<res::MenuItem>& items, int depth) {
    FUZZ_CHECK(!items.empty() && depth <= res::kMaxMenuDepth);
    for (std::size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(((items[i].flags & MF_END) != 0) == (i + 1 == items.size()));
        FUZZ_CHECK(((items[i].flags & MF_POPUP) != 0) == !items[i].children.empty());
        if (!items[i].children.empty())
            check_level(items[i].children, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    res::Menu menu;
    if (res::parse_menu(fuzz::bytes(data, size), &menu))
        check_level(menu.items, 1);
    return 0;
}
