// SPDX-License-Identifier: MIT
// String tables: string id n lives in block n / 16 + 1 at index n % 16; a
// block holds 16 counted UTF-16 strings (a count word, then the units, no NUL).
#include "platform/constants.h"
#include "platform/errors.h"
#include "platform/resources.h"
#include "res/parsed.h"
#include "res/reader.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>

namespace res {

// Finds a numbered string and copies it out as UTF-8. load_string splits the id into block and
// index, so id 100 is index 4 of block 7, and parse_string_block decodes all sixteen strings
// before one is picked. LoadString adds the caller's buffer and its limit.
bool parse_string_block(std::span<const BYTE> bytes, std::vector<std::string>* out) {
    Reader r(bytes);
    std::vector<std::string> strings;
    for (int i = 0; i < 16; ++i) {
        WORD units = 0;
        std::span<const BYTE> text;
        if (!r.u16(&units) || !r.take(std::size_t{units} * 2, &text))
            return invalid();
        strings.push_back(utf8_from_utf16(text));
    }
    *out = std::move(strings);
    return true;
}

bool load_string(UINT id, std::string* out) {
    // Without this limit the block number could be cut to a WORD and name another block; 0xFFFF
    // gives block 4096.
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    std::span<const BYTE> block;
    std::vector<std::string> strings;
    if (!find_module_resource(RT_STRING, static_cast<WORD>(id / 16 + 1), &block) ||
        !parse_string_block(block, &strings))
        return false;
    // A slot without a string has a count of 0, so empty text means absent.
    if (strings[id % 16].empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    *out = std::move(strings[id % 16]);
    return true;
}

} // namespace res

int LoadString(HINSTANCE /*instance: one module*/, UINT id, LPSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Done before the lookup, so a failure leaves an empty string.
    buffer[0] = '\0';
    std::string text;
    if (!res::load_string(id, &text))
        return 0;
    // One byte is kept back for the NUL.
    std::size_t n = plat::utf8::cut_before(text, static_cast<std::size_t>(bufferMax) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
