// SPDX-License-Identifier: MIT
// Bounds-checked little-endian reading of resource data, shared by the
// parsers of this folder. A read past the end fails and leaves the position
// unchanged; callers turn a failure into ERROR_INVALID_DATA with invalid().
#pragma once

#include "res/parsed.h"

#include <cstddef>
#include <span>
#include <string>

namespace res {

// Sets ERROR_INVALID_DATA; returns false so parsers can `return invalid();`.
bool invalid();

class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}

    std::size_t pos() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }
    std::span<const BYTE> bytes() const { return bytes_; }

    bool u8(BYTE* v);
    bool u16(WORD* v);
    bool u32(DWORD* v);
    bool i16(short* v);
    bool skip(std::size_t n);
    bool take(std::size_t n, std::span<const BYTE>* out);
    // Moves to the next multiple of n from the start; the end counts as aligned,
    // so padding a writer left out after the last field is no fault.
    void align(std::size_t n);
    // A NUL-terminated UTF-16 string; fails when the NUL is missing.
    bool wstring(std::string* utf8);
    // 0x0000 (none), 0xFFFF followed by an ordinal, or a string.
    bool name_or_id(NameOrId* out);

private:
    std::span<const BYTE> bytes_;
    std::size_t pos_ = 0;
};

} // namespace res
