// SPDX-License-Identifier: MIT
// Icons: a group (GRPICONDIR: reserved 0, type 1, count, 14-byte entries)
// names RT_ICON images; each image is a DIB whose height counts the colour
// bitmap and the AND mask, rows bottom-up and padded to 4 bytes.
#include "platform/constants.h"
#include "platform/errors.h"
#include "platform/resources.h"
#include "res/parsed.h"
#include "res/reader.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace res {
namespace {

// Turns icon resources into 32-bit pixels and keeps them behind handles. LoadIcon resolves the
// name to an id; load_icon_group then fetches the group, reads its directory with parse_icon_group
// and decodes each listed image with decode_icon_image. The finished group moves into a
// process-wide table, where icon_from_handle finds it and from which DestroyIcon removes it. One
// missing or damaged image fails the whole group, and results are stored only once everything has
// succeeded.
constexpr int kMaxIconSide = 256;

struct Dib {
    DWORD headerSize = 0;
    LONG width = 0, height = 0;
    WORD planes = 0, bitCount = 0;
    DWORD compression = 0, sizeImage = 0;
    LONG xPerMeter = 0, yPerMeter = 0;
    DWORD colorsUsed = 0, colorsImportant = 0;
};

bool read_header(Reader& r, Dib* h) {
    DWORD w = 0, ht = 0, xpm = 0, ypm = 0;
    if (!r.u32(&h->headerSize) || !r.u32(&w) || !r.u32(&ht) || !r.u16(&h->planes) ||
        !r.u16(&h->bitCount) || !r.u32(&h->compression) || !r.u32(&h->sizeImage) || !r.u32(&xpm) ||
        !r.u32(&ypm) || !r.u32(&h->colorsUsed) || !r.u32(&h->colorsImportant))
        return false;
    h->width = static_cast<LONG>(w);
    // Still the doubled height; decode_icon_image halves it. The cast keeps the sign, so a
    // negative height stays negative and fails the range check there.
    h->height = static_cast<LONG>(ht);
    // Later header versions only add fields after these.
    return h->headerSize >= 40 && r.skip(h->headerSize - 40u);
}

} // namespace

bool parse_icon_group(std::span<const BYTE> bytes, std::vector<IconGroupEntry>* entries) {
    Reader r(bytes);
    WORD reserved = 0, type = 0, count = 0;
    // An empty group is refused, so a loaded group holds at least one image.
    if (!r.u16(&reserved) || !r.u16(&type) || !r.u16(&count) || reserved != 0 || type != 1 ||
        count == 0)
        return invalid();
    std::vector<IconGroupEntry> out;
    for (WORD i = 0; i < count; ++i) {
        IconGroupEntry e;
        // Read only to keep the position right: the fields add up to the 14 bytes of an entry.
        BYTE reservedByte = 0;
        if (!r.u8(&e.width) || !r.u8(&e.height) || !r.u8(&e.colorCount) || !r.u8(&reservedByte) ||
            !r.u16(&e.planes) || !r.u16(&e.bitCount) || !r.u32(&e.bytesInRes) || !r.u16(&e.id))
            return invalid();
        out.push_back(e);
    }
    *entries = std::move(out);
    return true;
}

bool decode_icon_image(std::span<const BYTE> bytes, IconImage* out) {
    Reader r(bytes);
    Dib h;
    if (!read_header(r, &h))
        return invalid();
    const int bpp = h.bitCount;
    // The stored height covers both bitmaps, so it must be even and within 2 to 512, which gives 1
    // to 256 rows. These limits also keep the stride and size products below small.
    if (h.width < 1 || h.width > kMaxIconSide || h.height < 2 || h.height > 2 * kMaxIconSide ||
        h.height % 2 != 0 || h.planes != 1 || h.compression != 0 /* BI_RGB */ ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return invalid();
    const auto width = static_cast<std::size_t>(h.width);
    const auto height = static_cast<std::size_t>(h.height / 2);

    // A palette holds at most 2, 16 or 256 colours at 1, 4 or 8 bits. Images of 24 and 32 bits may
    // carry a colour table too, which has to be read to reach the pixels behind it.
    const std::size_t maxColours = bpp <= 8 ? std::size_t{1} << bpp : 256;
    // A colorsUsed of 0 means the full palette up to 8 bits and no table at all above that.
    const std::size_t colours =
        h.colorsUsed == 0 ? (bpp <= 8 ? maxColours : 0) : std::size_t{h.colorsUsed};
    if (colours > maxColours)
        return invalid();
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < colours; ++i) {
        DWORD quad = 0;
        if (!r.u32(&quad))
            return invalid();
        // The quad's top byte is not alpha; it is dropped here and opaque alpha is added per
        // pixel.
        palette.push_back(quad & 0xFFFFFFu);
    }

    // Rows round up to whole 32-bit units: 17 pixels at 4 bits are 68 bits, so 12 bytes, and their
    // mask row takes 4 bytes.
    const std::size_t xorStride = (width * static_cast<std::size_t>(bpp) + 31) / 32 * 4;
    const std::size_t andStride = (width + 31) / 32 * 4;
    // Both bitmaps must be present in full, even when a 32-bit image's own alpha later makes the
    // mask irrelevant.
    std::span<const BYTE> colourBits, maskBits;
    if (!r.take(xorStride * height, &colourBits) || !r.take(andStride * height, &maskBits))
        return invalid();

    std::vector<std::uint32_t> argb(width * height);
    bool anyAlpha = false;
    for (std::size_t y = 0; y < height; ++y) {
        // Flips the image: with 32 rows, output row 0 comes from stored row 31.
        const BYTE* row = colourBits.data() + (height - 1 - y) * xorStride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bpp <= 8) {
                const std::size_t bit = x * static_cast<std::size_t>(bpp);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so it is byte 1 with shift 0, the low half.
                const unsigned shift = static_cast<unsigned>(8 - bpp - static_cast<int>(bit % 8));
                const std::size_t index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
                // The palette may be shorter than the bit depth allows: with 3 colours at 4 bits,
                // index 3 is already damage.
                if (index >= palette.size())
                    return invalid();
                pixel = 0xFF000000u | palette[index];
            } else if (bpp == 24) {
                const BYTE* p = row + 3 * x;
                pixel = 0xFF000000u | static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
            } else {
                const BYTE* p = row + 4 * x;
                pixel = static_cast<std::uint32_t>(p[3]) << 24 |
                        static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
                // One non-zero alpha byte anywhere makes the alpha channel count for the whole
                // image. If all are zero, the mask is used instead, as the image would otherwise
                // be fully transparent.
                anyAlpha = anyAlpha || p[3] != 0;
            }
            argb[y * width + x] = pixel;
        }
    }
    // The mask decides transparency, except in 32-bit images that carry alpha.
    for (std::size_t y = 0; y < height && !(bpp == 32 && anyAlpha); ++y) {
        const BYTE* row = maskBits.data() + (height - 1 - y) * andStride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t& pixel = argb[y * width + x];
            const bool masked = (row[x / 8] >> (7 - x % 8)) & 1;
            // Setting the alpha bits matters for 32-bit pixels without alpha; the other depths are
            // opaque already.
            pixel = masked ? 0 : (pixel | 0xFF000000u);
        }
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->argb = std::move(argb);
    return true;
}

bool load_icon_group(WORD groupId, IconGroup* out) {
    std::span<const BYTE> groupBytes;
    std::vector<IconGroupEntry> entries;
    if (!find_module_resource(RT_GROUP_ICON, groupId, &groupBytes) ||
        !parse_icon_group(groupBytes, &entries))
        return false;
    IconGroup group;
    for (const IconGroupEntry& e : entries) {
        std::span<const BYTE> imageBytes;
        IconImage image;
        if (!find_module_resource(RT_ICON, e.id, &imageBytes) ||
            !decode_icon_image(imageBytes, &image))
            return false;
        // The group's directory and the image must agree on the size.
        if (image.width != (e.width ? e.width : 256) || image.height != (e.height ? e.height : 256))
            return invalid();
        image.resourceId = e.id;
        group.images.push_back(std::move(image));
    }
    *out = std::move(group);
    return true;
}

namespace {

// Icons handed out by LoadIcon, by handle value. The process's, as icons
// are loaded without a display too; the layer's one thread uses it.
struct IconTable {
    std::map<std::uintptr_t, std::unique_ptr<IconGroup>> icons;
    // The counter only goes up, so the handle of a destroyed icon misses in the lookup instead of
    // finding a newer icon.
    std::uintptr_t next = 0x7C000001;
};
IconTable& icon_table() {
    // Built on first use, so a call during static initialisation finds a ready table.
    static IconTable table;
    return table;
}

} // namespace

const IconGroup* icon_from_handle(HICON icon) {
    IconTable& t = icon_table();
    auto it = t.icons.find(reinterpret_cast<std::uintptr_t>(icon));
    if (it == t.icons.end()) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

} // namespace res

HICON LoadIcon(HINSTANCE /*instance: one module*/, LPCSTR name) {
    WORD id = 0;
    if (!res::resource_id(name, &id))
        return nullptr;
    auto group = std::make_unique<res::IconGroup>();
    // The step that failed has already set the last error, so null is enough here.
    if (!res::load_icon_group(id, group.get()))
        return nullptr;
    res::IconTable& t = res::icon_table();
    const std::uintptr_t handle = t.next++;
    t.icons.emplace(handle, std::move(group));
    return reinterpret_cast<HICON>(handle);
}

BOOL DestroyIcon(HICON icon) {
    res::IconTable& t = res::icon_table();
    // Erasing frees the group and its pixels, so pointers from icon_from_handle end here. A second
    // call with the same handle finds nothing and fails.
    if (t.icons.erase(reinterpret_cast<std::uintptr_t>(icon)) == 0) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    return TRUE;
}
