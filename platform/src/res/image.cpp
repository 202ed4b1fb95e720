// SPDX-License-Identifier: MIT
// The .res image: a sequence of entries, each a header (DataSize, HeaderSize,
// TYPE, NAME, DataVersion, MemoryFlags, LanguageId, Version, Characteristics)
// and its data, DWORD-aligned; the first entry is the empty one that marks a
// 32-bit image. The build links the image in between two symbols.
#include "platform/constants.h"
#include "platform/errors.h"
#include "platform/resources.h"
#include "res/parsed.h"
#include "res/reader.h"

extern "C" {
// Defined by the resource section the build links in; absent (null) otherwise.
extern const BYTE vantric_rsrc_begin[] __attribute__((weak));
// Marks the end of the image; module_image takes the distance between the two addresses as its
// size.
extern const BYTE vantric_rsrc_end[] __attribute__((weak));
}

namespace res {
namespace {

constexpr WORD kPreferredLanguage = LANG_ENGLISH_US;

// Only a view: the bytes passed to set_module_image must outlive every lookup and every span
// returned from them.
std::span<const BYTE> g_override;

bool parse_entry(Reader& image, ResEntry* entry) {
    DWORD dataSize = 0, headerSize = 0;
    // HeaderSize counts the two size words just read, hence the minimum of 8. With an ordinal type
    // and name it is 32: 8 for the sizes, 4 + 4 for the ordinals and 16 for the fixed fields.
    if (!image.u32(&dataSize) || !image.u32(&headerSize) || headerSize < 8)
        return false;
    std::span<const BYTE> header;
    if (!image.take(headerSize - 8u, &header))
        return false;
    // The header's own fields must lie inside HeaderSize.
    Reader h(header);
    if (!h.name_or_id(&entry->type) || !h.name_or_id(&entry->name))
        return false;
    // Offsets here count from byte 8 of the entry, so DWORD alignment is the same as in the image.
    // An ordinal type and the name "AB" end at 10, and the fields start at 12.
    h.align(4);
    if (!h.u32(&entry->dataVersion) || !h.u16(&entry->memoryFlags) || !h.u16(&entry->language) ||
        !h.u32(&entry->version) || !h.u32(&entry->characteristics))
        return false;
    if (!image.take(dataSize, &entry->data))
        return false;
    // DataSize leaves out the padding, so it is skipped separately to reach the next entry.
    image.align(4);
    return true;
}

bool is_empty_entry(const ResEntry& e) {
    // An entry named by a string has no id, and an absent id never equals 0.
    return e.data.empty() && e.type.id == WORD{0} && e.name.id == WORD{0};
}

} // namespace

bool parse_res(std::span<const BYTE> image, std::vector<ResEntry>* out) {
    // Unlike the other parsers, this one fills the output as it goes, so after a failure it holds
    // the entries read before the damage.
    out->clear();
    Reader r(image);
    while (r.left() > 0) {
        ResEntry entry;
        if (!parse_entry(r, &entry))
            return invalid();
        out->push_back(entry);
    }
    if (out->empty() || !is_empty_entry(out->front()))
        return invalid();
    return true;
}

bool find_resource(std::span<const BYTE> image, WORD type, WORD id, WORD language,
                   std::span<const BYTE>* out) {
    // Handled apart, since parse_res would report an empty image as invalid data.
    if (image.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    std::vector<ResEntry> entries;
    // The whole image is parsed on each call, so damage in any entry fails every lookup, even of
    // resources before it.
    if (!parse_res(image, &entries))
        return false;
    // These record how far the match got, so that the error names the first part that failed:
    // type, name or language.
    bool typeSeen = false, nameSeen = false;
    const ResEntry* found = nullptr;
    for (const ResEntry& e : entries) {
        if (e.type.id != type)
            continue;
        typeSeen = true;
        if (e.name.id != id)
            continue;
        nameSeen = true;
        const WORD wanted = language != 0 ? language : kPreferredLanguage;
        if (e.language == wanted) {
            found = &e;
            break;
        }
        // Only language 0 has a fallback. Given 0x0407 and then 0x0409, the first is kept
        // provisionally and the second replaces it and ends the search.
        if (language == 0 && !found)
            found = &e;
    }
    if (!found) {
        SetLastError(!typeSeen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                     : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                                 : ERROR_RESOURCE_LANG_NOT_FOUND);
        return false;
    }
    *out = found->data;
    return true;
}

std::span<const BYTE> module_image() {
    if (!g_override.empty())
        return g_override;
    // Compared as integers because the symbols are separate, possibly null objects to the
    // compiler.
    const auto begin = reinterpret_cast<std::uintptr_t>(vantric_rsrc_begin);
    const auto end = reinterpret_cast<std::uintptr_t>(vantric_rsrc_end);
    if (begin == 0 || end < begin)
        return {};
    return {vantric_rsrc_begin, static_cast<std::size_t>(end - begin)};
}

void set_module_image(std::span<const BYTE> image) {
    g_override = image;
}

bool find_module_resource(WORD type, WORD id, std::span<const BYTE>* out) {
    return find_resource(module_image(), type, id, 0, out);
}

} // namespace res

BOOL FindResourceData(HINSTANCE /*instance: one module*/, WORD type, WORD id, WORD language,
                      const BYTE** data, DWORD* size) {
    if (data == nullptr || size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller gets a pointer into the image itself, so there is nothing to free.
    std::span<const BYTE> found;
    if (!res::find_resource(res::module_image(), type, id, language, &found))
        return FALSE;
    *data = found.data();
    *size = static_cast<DWORD>(found.size());
    return TRUE;
}
