// SPDX-License-Identifier: MIT
// Builds little-endian resource bytes for parser tests, and reads files.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace restest {

using Bytes = std::vector<BYTE>;

// Calls append to `bytes` and return the writer, so a record reads as one chain in file order.
// Offsets count from the start of this writer.
class Writer {
public:
    Writer& u8(unsigned v) {
        bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // Low byte first, and bits above 16 are dropped: u16(0x1030) appends 30 10.
    Writer& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Writer& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // ASCII text as NUL-terminated UTF-16.
    Writer& wstr(const std::string& s) {
        for (char c : s)
            u16(static_cast<unsigned char>(c));
        return u16(0);
    }
    Writer& ordinal(unsigned id) { return u16(0xFFFF).u16(id); }
    Writer& align4() {
        // Pads to a multiple of 4 from this writer's own start, so a piece built apart stays
        // aligned only where it is inserted at such an offset.
        while (bytes.size() % 4)
            u8(0);
        return *this;
    }
    Writer& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Bytes bytes;
};

// A .res image: the empty entry, then each resource (ordinal type and name).
struct ResSpec {
    unsigned type, id, language;
    Bytes data;
};
inline Bytes make_res(const std::vector<ResSpec>& resources) {
    Writer w;
    auto entry = [&](unsigned type, unsigned id, unsigned language, const Bytes& data) {
        // DataSize leaves out the padding that align4 adds below; 32 is the header's full length
        // with two ordinals: 8 + 4 + 4 + 16.
        w.u32(static_cast<std::uint32_t>(data.size())).u32(32);
        w.ordinal(type).ordinal(id).u32(0).u16(0x1030).u16(language).u32(0).u32(0);
        w.raw(data).align4();
    };
    entry(0, 0, 0, {});
    for (const auto& r : resources)
        entry(r.type, r.id, r.language, r.data);
    return w.bytes;
}

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace restest
