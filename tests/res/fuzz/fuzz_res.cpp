// SPDX-License-Identifier: MIT
// Whole .res images: the directory walk, the lookup, and each resource handed
// to the parser of its type, as the loader does.
#include "fuzz.h"

#include "platform/constants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = fuzz::bytes(data, size);
    std::vector<res::ResEntry> entries;
    if (!res::parse_res(image, &entries))
        return 0;
    for (const auto& e : entries) {
        // A span with bytes in it must be a view into the fuzzer's buffer, so the entries are
        // valid only while that buffer lives.
        FUZZ_CHECK(e.data.empty() ||
                   (e.data.data() >= data && e.data.data() + e.data.size() <= data + size));
        if (!e.type.id || !e.name.id)
            continue;
        std::span<const BYTE> found;
        // Only success is checked, not that `found` equals this entry's data: with duplicates, or
        // with language 0, the lookup may settle on another entry of the same type and name.
        FUZZ_CHECK(res::find_resource(image, *e.type.id, *e.name.id, e.language, &found));
        // The parsers' results are dropped, because a sound directory may hold a damaged resource;
        // what counts here is that each parser returns without crashing.
        switch (*e.type.id) {
        case RT_MENU: {
            res::Menu m;
            res::parse_menu(e.data, &m);
            break;
        }
        case RT_DIALOG: {
            res::Dialog d;
            res::parse_dialog(e.data, &d);
            break;
        }
        case RT_STRING: {
            std::vector<std::string> s;
            res::parse_string_block(e.data, &s);
            break;
        }
        case RT_GROUP_ICON: {
            std::vector<res::IconGroupEntry> g;
            res::parse_icon_group(e.data, &g);
            break;
        }
        case RT_ICON: {
            res::IconImage i;
            res::decode_icon_image(e.data, &i);
            break;
        }
        case RT_VERSION: {
            res::VersionInfo v;
            res::parse_version(e.data, &v);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}
