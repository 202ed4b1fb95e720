// SPDX-License-Identifier: MIT
// The resource parsers and the loader on hand-made and damaged images: a
// damaged image fails with a last-error code, never reads out of bounds (the
// sanitizer build checks the latter).
#include "bytes.h"
#include "platform/platform.h"
#include "res/parsed.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using restest::Bytes;
using restest::make_res;
using restest::Writer;

// The Vantric4 image, built from its script: real data to damage.
const Bytes& real_image() {
    // Read once, on the first call, and shared by the tests after that; they damage copies of it.
    static const Bytes image = restest::read_file(RES_FILE);
    return image;
}
Bytes real_resource(WORD type, WORD id) {
    std::span<const BYTE> data;
    // Language 0 takes the resource in whatever language the script gave it. The bytes are copied
    // out so that a caller can alter them and leave the shared image as it was.
    EXPECT_TRUE(res::find_resource(real_image(), type, id, 0, &data));
    return Bytes(data.begin(), data.end());
}

// Points the loader at an image for one test.
class ModuleImage {
public:
    // The loader is given the member, not the parameter, which is empty after the move. The member
    // then lives as long as the loader is pointed at it.
    explicit ModuleImage(Bytes image) : image_(std::move(image)) { res::set_module_image(image_); }
    // Runs before image_ is destroyed, so the loader is not left with bytes that are gone.
    // NoImageLinkedIn also relies on this reset when it runs after another test in the same
    // process.
    ~ModuleImage() { res::set_module_image({}); }
    // A copy's destructor would clear the loader's image while the first object is still in use.
    ModuleImage(const ModuleImage&) = delete;
    ModuleImage& operator=(const ModuleImage&) = delete;

private:
    Bytes image_;
};

std::string text_of(std::span<const BYTE> data) {
    return std::string(data.begin(), data.end());
}
Bytes bytes_of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(ResImage, FindsByTypeIdAndLanguage) {
    const Bytes image = make_res({{RT_MENU, 1, 0x0407, bytes_of("de")},
                                  {RT_MENU, 1, 0x0409, bytes_of("us")},
                                  {RT_MENU, 2, 0x0407, bytes_of("de2")},
                                  {RT_DIALOG, 1, 0, bytes_of("neutral")}});
    struct Case {
        WORD type, id, language;
        const char* found; // null: fails with `error`
        DWORD error;
    };
    // The last three rows miss at one level each, language, name and type, and each level has its
    // own error code.
    const Case cases[] = {
        {RT_MENU, 1, 0, "us", 0},      // 0 prefers 0x0409 ...
        {RT_MENU, 2, 0, "de2", 0},     // ... else takes any
        {RT_MENU, 1, 0x0407, "de", 0}, // an exact language
        {RT_DIALOG, 1, 0, "neutral", 0},
        {RT_MENU, 1, 0x040C, nullptr, ERROR_RESOURCE_LANG_NOT_FOUND},
        {RT_MENU, 3, 0, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_STRING, 1, 0, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        std::span<const BYTE> data;
        // Cleared so that a code left by an earlier case cannot pass for this one's.
        SetLastError(0);
        const bool ok = res::find_resource(image, c.type, c.id, c.language, &data);
        EXPECT_EQ(ok, c.found != nullptr) << c.type << "/" << c.id << "/" << c.language;
        if (c.found)
            EXPECT_EQ(text_of(data), c.found);
        else
            EXPECT_EQ(GetLastError(), c.error);
    }

    // The public call, on the image as this executable's.
    ModuleImage module(image);
    const BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(FindResourceData(nullptr, RT_MENU, 1, 0x0407, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "de");
    // The menu exists and language 0 would find it, so the null output pointer is the only reason
    // to fail.
    EXPECT_FALSE(FindResourceData(nullptr, RT_MENU, 1, 0, nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ResImage, NoImageLinkedIn) {
    // This test program links no resources.
    std::span<const BYTE> data;
    EXPECT_TRUE(res::module_image().empty());
    // With no image at all the code differs from the one for a type missing in a sound image,
    // which is ERROR_RESOURCE_TYPE_NOT_FOUND above.
    EXPECT_FALSE(res::find_module_resource(RT_MENU, 128, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
}

// Sets a DWORD at `offset` of a copy.
Bytes with_u32(Bytes b, std::size_t offset, std::uint32_t v) {
    // Low byte first, so 0x200 is stored as 00 02 00 00. at() throws on an offset past the end,
    // which fails the test instead of writing outside the copy.
    for (int i = 0; i < 4; ++i)
        b.at(offset + static_cast<std::size_t>(i)) = static_cast<BYTE>(v >> (8 * i));
    return b;
}
Bytes with_u16(Bytes b, std::size_t offset, unsigned v) {
    b.at(offset) = static_cast<BYTE>(v);
    b.at(offset + 1) = static_cast<BYTE>(v >> 8);
    return b;
}
Bytes truncated(Bytes b, std::size_t size) {
    // Meant for sizes up to the present one; a larger size would append zeros.
    b.resize(size);
    return b;
}
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ResImage, DamagedImagesFailWithInvalidData) {
    const Bytes good = make_res({{RT_MENU, 1, 0x0409, bytes_of("abcde")}});
    // The offsets in the table depend on this layout: the empty entry at 0, DataSize at 32,
    // HeaderSize at 36, the data at 64 to 69, and 3 bytes of padding up to 72.
    ASSERT_EQ(good.size(), 32u + 32u + 8u);
    Writer named; // an entry whose type name runs past its 12-byte header
    named.u32(0).u32(12).u16('A').u16('B');
    struct Case {
        const char* what;
        Bytes image;
    };
    // DataSize 9 is one more than the 8 bytes left after offset 64. HeaderSize 24 is short of the
    // 32 that the fields take. HeaderSize 0xFFFFFFF8 added to offset 32 would wrap to 24 in 32
    // bits, so it catches a bounds check done by plain addition. The five junk bytes cannot even
    // hold the two size words.
    const Case cases[] = {
        {"empty", {}},
        {"no leading empty entry", Bytes(good.begin() + 32, good.end())},
        {"huge DataSize", with_u32(good, 32, 0xFFFFFFFF)},
        {"DataSize past the end", with_u32(good, 32, 9)},
        {"HeaderSize 0", with_u32(good, 36, 0)},
        {"HeaderSize too small for the fields", with_u32(good, 36, 24)},
        {"huge HeaderSize", with_u32(good, 36, 0xFFFFFFF8)},
        {"type name without its NUL", concat(truncated(good, 32), named.bytes)},
        {"cut inside a header", truncated(good, 40)},
        {"cut inside the data", truncated(good, 68)},
        {"junk after the last entry", concat(good, {1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        std::vector<res::ResEntry> entries;
        std::span<const BYTE> data;
        SetLastError(0);
        EXPECT_FALSE(res::parse_res(c.image, &entries)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.what;
        // The lookup is tried only on images that have bytes in them.
        if (c.image.empty())
            continue;
        SetLastError(0);
        // In the junk case the menu asked for is whole and comes before the damage, yet the lookup
        // must fail: one bad entry spoils the entire image.
        EXPECT_FALSE(res::find_resource(c.image, RT_MENU, 1, 0, &data)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.what;
    }
    // Without the padding after the last entry the image is still whole.
    std::vector<res::ResEntry> entries;
    // 69 is where the five data bytes end: 64 + 5.
    EXPECT_TRUE(res::parse_res(truncated(good, 69), &entries));
}

// A cut between two entries leaves a whole, shorter image; any other cut fails.
TEST(ResImage, EveryCutOfARealImageInsideAnEntryFails) {
    const Bytes& image = real_image();
    std::vector<res::ResEntry> entries;
    ASSERT_TRUE(res::parse_res(image, &entries));
    std::set<std::size_t> between; // from the end of an entry's data to the next entry
    for (const auto& e : entries) {
        // Entries are views into `image`, so the pointer difference is an offset in the file. Data
        // ending at 69 allows cuts at 69, 70, 71 and 72; data ending at 72 allows only 72. The
        // minimum covers a last entry that has no padding after it.
        const auto end = static_cast<std::size_t>(e.data.data() + e.data.size() - image.data());
        for (std::size_t cut = end; cut <= std::min(image.size(), (end + 3) / 4 * 4); ++cut)
            between.insert(cut);
    }
    // The allowed cuts are gathered beforehand because each parse may overwrite `entries`. What it
    // leaves there points into a temporary copy that is gone after the statement, so only the
    // returned flag is used.
    for (std::size_t size = 0; size < image.size(); ++size)
        ASSERT_EQ(res::parse_res(truncated(image, size), &entries), between.count(size) == 1)
            << size;
}

// Each parser, as one signature, for the tables below.
using Parser = std::function<bool(std::span<const BYTE>)>;
// The parsed result is thrown away; the tables look only at success and the last error.
const Parser kMenu = [](std::span<const BYTE> b) {
    res::Menu m;
    return res::parse_menu(b, &m);
};
const Parser kDialog = [](std::span<const BYTE> b) {
    res::Dialog d;
    return res::parse_dialog(b, &d);
};
const Parser kStrings = [](std::span<const BYTE> b) {
    std::vector<std::string> s;
    return res::parse_string_block(b, &s);
};
const Parser kGroup = [](std::span<const BYTE> b) {
    std::vector<res::IconGroupEntry> e;
    return res::parse_icon_group(b, &e);
};
const Parser kImage = [](std::span<const BYTE> b) {
    res::IconImage i;
    return res::decode_icon_image(b, &i);
};
const Parser kVersion = [](std::span<const BYTE> b) {
    res::VersionInfo v;
    return res::parse_version(b, &v);
};

TEST(ResParsers, EveryCutOfRealDataFails) {
    struct Case {
        const char* what;
        Parser parse;
        Bytes data;
    };
    // String block n holds the ids from (n - 1) * 16 on, so 0xEF00 / 16 + 1 = 0xEF1 is the block
    // with strings 0xEF00 to 0xEF0F.
    const Case cases[] = {
        {"menu", kMenu, real_resource(RT_MENU, 128)},
        {"dialog", kDialog, real_resource(RT_DIALOG, 100)},
        {"string block", kStrings, real_resource(RT_STRING, 0xEF00 / 16 + 1)},
        {"icon group", kGroup, real_resource(RT_GROUP_ICON, 128)},
        {"icon image", kImage, real_resource(RT_ICON, 2)},
        {"version", kVersion, real_resource(RT_VERSION, 1)},
    };
    for (const Case& c : cases) {
        // The whole data must parse first, or the failing cuts would prove nothing.
        ASSERT_TRUE(c.parse(c.data)) << c.what;
        // Even the cut that drops just the last byte must fail, so this data has to end exactly
        // where its parser stops reading.
        for (std::size_t size = 0; size < c.data.size(); ++size) {
            SetLastError(0);
            ASSERT_FALSE(c.parse(truncated(c.data, size))) << c.what << " cut at " << size;
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.what;
        }
    }
}

// A menu of `depth` nested popups with one command at the bottom.
Bytes nested_menu(int depth) {
    Writer w;
    w.u16(0).u16(0);
    // Each popup is the sole item of its level, hence MF_END on every one, and has no id word; the
    // command has one, 7. Depth 3 gives "p", then "p", then "x", so `depth` counts the command's
    // level too.
    for (int i = 0; i < depth - 1; ++i)
        w.u16(MF_POPUP | MF_END).wstr("p");
    w.u16(MF_END).u16(7).wstr("x");
    return w.bytes;
}

// A dialog with `count` controls declared and one there; its size word at 60.
Bytes small_dialog(unsigned count = 1, unsigned creationSize = 0) {
    Writer w;
    // DS_SETFONT is what makes the point size and face name part of the template. `count` changes
    // only the declared number; one control is written whatever it says.
    w.u32(WS_POPUP | DS_SETFONT).u32(0).u16(count).u16(1).u16(2).u16(30).u16(40);
    w.u16(0).u16(0).wstr("T").u16(8).wstr("F");
    w.align4().u32(WS_CHILD).u32(0).u16(1).u16(2).u16(3).u16(4).u16(5);
    // The creation size counts its own two bytes, so 6 is followed by the four bytes 2, 3, 4, 5.
    // Sizes 0 and 1 add nothing.
    w.ordinal(0x80).wstr("OK").u16(creationSize);
    if (creationSize >= 2)
        for (unsigned i = 2; i < creationSize; ++i)
            w.u8(i);
    return w.bytes;
}

// An icon image: a 4-bit 2x2 DIB with the given header fields.
Bytes small_dib(std::uint32_t headerSize = 40, std::uint32_t width = 2, std::uint32_t height = 4,
                unsigned planes = 1, unsigned bits = 4, std::uint32_t compression = 0,
                std::uint32_t colours = 0, BYTE pixels = 0x01) {
    Writer w;
    // The DIB height covers the colour rows and the mask rows together, so 4 stands for an image 2
    // high. The arguments change these fields only; the rows below stay those of a 2x2 image.
    w.u32(headerSize).u32(width).u32(height).u16(planes).u16(bits).u32(compression).u32(0);
    w.u32(0).u32(0).u32(colours).u32(0);
    // A colour count of 0 means the full palette, 16 entries at 4 bits a pixel. Entry i is the
    // grey i * 0x111111, so entry 1 is 0x111111.
    for (std::uint32_t i = 0; i < (colours ? colours : 16u); ++i)
        w.u32(i * 0x111111u);
    // One byte holds the two pixels of a row, the left one in the high half: 0x01 is entry 0, then
    // entry 1. Rows are padded to 4 bytes.
    for (int row = 0; row < 2; ++row)
        w.u8(pixels).u8(0).u8(0).u8(0);
    // The mask rows: all bits 0, so each pixel is opaque.
    for (int row = 0; row < 2; ++row)
        w.u32(0);
    return w.bytes;
}

// One version node (wLength, wValueLength, wType, key, value, children).
Bytes vnode(const std::string& key, unsigned type, const Bytes& value, const Bytes& children = {},
            int valueLength = -1) {
    Writer w;
    // The length is written as 0 and patched at the end, when the total is known. The value length
    // is in UTF-16 units for text (type 1) and in bytes otherwise: wtext("P") is 4 bytes and gives
    // 2. A `valueLength` of 0 or more replaces it, to make a node that lies. Nodes end on a
    // multiple of 4, so siblings can simply be joined.
    w.u16(0)
        .u16(valueLength >= 0 ? static_cast<unsigned>(valueLength)
                              : static_cast<unsigned>(type == 1 ? value.size() / 2 : value.size()))
        .u16(type)
        .wstr(key)
        .align4()
        .raw(value)
        .align4()
        .raw(children);
    return with_u16(w.bytes, 0, static_cast<unsigned>(w.bytes.size()));
}
Bytes wtext(const std::string& s) {
    return Writer().wstr(s).bytes;
}
Bytes fixed_info(std::uint32_t signature = 0xFEEF04BD) {
    Writer w;
    w.u32(signature);
    // With the signature this makes 13 DWORDs, 52 bytes; the 48-byte case below is one DWORD
    // short.
    for (int i = 0; i < 12; ++i)
        w.u32(0);
    return w.bytes;
}
Bytes version(const Bytes& strings, const Bytes& translation = {0x09, 0x04, 0xB0, 0x04}) {
    // The default translation bytes read as language 0x0409 and code page 0x04B0, the pair that
    // the table key "040904b0" spells out.
    const Bytes children =
        concat(vnode("StringFileInfo", 1, {}, vnode("040904b0", 1, {}, strings)),
               vnode("VarFileInfo", 1, {}, vnode("Translation", 0, translation)));
    return vnode("VS_VERSION_INFO", 0, fixed_info(), children);
}

TEST(ResParsers, DamagedDataFailsWithInvalidData) {
    const Bytes menu = real_resource(RT_MENU, 128);
    const Bytes group = real_resource(RT_GROUP_ICON, 128);
    const Bytes strings = real_resource(RT_STRING, 0xEF00 / 16 + 1);
    const Bytes goodVersion = version(vnode("ProductName", 1, wtext("P")));
    struct Case {
        const char* what;
        Parser parse;
        Bytes data;
    };
    // For the dialogs, creation size 1 is less than the size word itself. With size 9, seven bytes
    // follow the word at 60, and the cut at 64 leaves two of them. The cut at 30 falls between the
    // face name's "F" and its NUL. In the version rows, a root length of 4 is below the 6 bytes of
    // the three leading words, and a 3-byte translation is less than one pair.
    const Case cases[] = {
        // menus
        {"extended menu", kMenu, with_u16(menu, 0, 1)},
        {"menu header size past the end", kMenu, with_u16(menu, 2, 0xFFFF)},
        // "&Help", the last top-level item, has its flags at offset 34.
        {"no MF_END on the last level", kMenu, with_u16(menu, 34, MF_POPUP)},
        {"last text without its NUL", kMenu, with_u16(menu, menu.size() - 2, 'x')},
        {"popups nested too deep", kMenu, nested_menu(res::kMaxMenuDepth + 1)},
        // dialogs
        {"extended dialog", kDialog, with_u32(small_dialog(), 0, 0xFFFF0001)},
        {"one control more than there are", kDialog, small_dialog(2)},
        {"65535 controls", kDialog, small_dialog(0xFFFF)},
        {"creation data size 1", kDialog, small_dialog(1, 1)},
        {"creation data past the end", kDialog, truncated(small_dialog(1, 9), 64)},
        {"face name without its NUL", kDialog, truncated(small_dialog(), 30)},
        // string blocks
        {"string longer than the block", kStrings, with_u16(strings, 0, 0xFFFF)},
        // icon groups
        {"cursor group", kGroup, with_u16(group, 2, 2)},
        {"reserved word set", kGroup, with_u16(group, 0, 1)},
        {"empty group", kGroup, with_u16(group, 4, 0)},
        {"one entry more than there are", kGroup, with_u16(group, 4, 3)},
        // icon images
        {"core header", kImage, small_dib(12)},
        {"width 0", kImage, small_dib(40, 0)},
        {"width 257", kImage, small_dib(40, 257)},
        {"negative height", kImage, small_dib(40, 2, 0xFFFFFFFC)},
        {"odd height", kImage, small_dib(40, 2, 3)},
        {"two planes", kImage, small_dib(40, 2, 4, 2)},
        {"3 bits a pixel", kImage, small_dib(40, 2, 4, 1, 3)},
        {"compressed", kImage, small_dib(40, 2, 4, 1, 4, 1)},
        {"17 colours in 4 bits", kImage, small_dib(40, 2, 4, 1, 4, 0, 17)},
        {"pixel beyond the palette", kImage, small_dib(40, 2, 4, 1, 4, 0, 8, 0xF0)},
        {"header size past the end", kImage, small_dib(0x7FFFFFFF)},
        // version blocks
        {"bad signature", kVersion, vnode("VS_VERSION_INFO", 0, fixed_info(0x12345678))},
        {"fixed part of 48 bytes", kVersion,
         vnode("VS_VERSION_INFO", 0, truncated(fixed_info(), 48))},
        {"other root key", kVersion, vnode("VS_VERSION_INFX", 0, fixed_info())},
        {"root longer than the data", kVersion, with_u16(goodVersion, 0, 0xFFFF)},
        {"root shorter than its header", kVersion, with_u16(goodVersion, 0, 4)},
        {"child longer than its parent", kVersion,
         version(with_u16(vnode("ProductName", 1, wtext("P")), 0, 0x200))},
        {"binary value past the node", kVersion,
         vnode("VS_VERSION_INFO", 0, fixed_info(), {}, 0x400)},
        {"node type 2", kVersion, version(with_u16(vnode("ProductName", 1, wtext("P")), 4, 2))},
        {"translation of 3 bytes", kVersion, version({}, {0x09, 0x04, 0xB0})},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.parse(c.data)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.what;
    }
    // The undamaged forms of the hand-made cases parse.
    EXPECT_TRUE(kMenu(nested_menu(res::kMaxMenuDepth)));
    EXPECT_TRUE(kDialog(small_dialog()));
    EXPECT_TRUE(kDialog(small_dialog(1, 9)));
    EXPECT_TRUE(kImage(small_dib()));
    // Eight colours again, but the left pixel is now 7, the last entry there is; 0xF0 above asked
    // for entry 15.
    EXPECT_TRUE(kImage(small_dib(40, 2, 4, 1, 4, 0, 8, 0x70)));
    EXPECT_TRUE(kVersion(goodVersion));
}

TEST(ResParsers, DialogFieldsAndCreationData) {
    res::Dialog d;
    ASSERT_TRUE(res::parse_dialog(small_dialog(1, 6), &d));
    EXPECT_EQ(d.style, static_cast<DWORD>(WS_POPUP | DS_SETFONT));
    EXPECT_EQ(std::tie(d.x, d.y, d.cx, d.cy), std::make_tuple(1, 2, 30, 40));
    EXPECT_EQ(d.caption, "T");
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.faceName, "F");
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].windowClass.id, WORD{0x80});
    EXPECT_EQ(d.items[0].title.name, "OK");
    EXPECT_EQ(d.items[0].id, 5);
    // The size word said 6 and is not part of the data itself, which leaves four bytes.
    EXPECT_EQ(d.items[0].creationData, (Bytes{2, 3, 4, 5}));
}

// Icon images in each pixel format decode to the same ARGB rules.
TEST(ResParsers, IconImageFormats) {
    // 3x2 images: row 0 (top) stored last; mask bit 1 = transparent.
    auto image = [](unsigned bits, std::uint32_t colours, const Bytes& palette, const Bytes& topRow,
                    const Bytes& bottomRow, BYTE topMask) {
        Writer w;
        // Width 3, and height 4 for two colour rows and two mask rows.
        w.u32(40).u32(3).u32(4).u16(1).u16(bits).u32(0).u32(0).u32(0).u32(0).u32(colours).u32(0);
        w.raw(palette).raw(bottomRow).raw(topRow);
        // The bottom row is left opaque; only the top row's mask varies, with the leftmost pixel
        // in the highest bit.
        w.u32(0).u8(topMask).u8(0).u8(0).u8(0); // mask rows: bottom, top
        return w.bytes;
    };
    // Palette entries are stored blue, green, red, so 40 50 60 in the second one decodes to
    // 0xFF605040.
    const Bytes pal2 = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    const Bytes pal3 = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0, 0x70, 0x80, 0x90, 0};
    struct Case {
        const char* what;
        Bytes dib;
        std::vector<std::uint32_t> argb;
    };
    // In the 1-bit row, 0xA0 is 1, 0, 1, so white, black, white; mask 0x20 marks the third pixel,
    // which becomes 0. With alpha present, mask 0xE0 would hide the whole top row but has no
    // effect, and a pixel with alpha 0 keeps its colour (0x00060504). If each alpha byte is 0, the
    // mask is used and unmasked pixels become 0xFF.
    const Case cases[] = {
        {"1 bit",
         image(1, 2, pal2, {0xA0, 0, 0, 0}, {0x40, 0, 0, 0}, 0x20),
         {0xFFFFFFFF, 0xFF000000, 0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"8 bits, 3 colours",
         image(8, 3, pal3, {0, 1, 2, 0}, {2, 2, 1, 0}, 0x80),
         {0x00000000, 0xFF605040, 0xFF908070, 0xFF908070, 0xFF908070, 0xFF605040}},
        {"24 bits",
         image(24, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0},
               {9, 9, 9, 8, 8, 8, 7, 7, 7, 0, 0, 0}, 0x40),
         {0xFF030201, 0x00000000, 0xFF090807, 0xFF090909, 0xFF080808, 0xFF070707}},
        {"32 bits with alpha: the mask is ignored",
         image(32, 0, {}, {1, 2, 3, 0x80, 4, 5, 6, 0, 7, 8, 9, 0xFF},
               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0xE0),
         {0x80030201, 0x00060504, 0xFF090807, 0, 0, 0}},
        {"32 bits without alpha: the mask decides",
         image(32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0},
               {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0}, 0x80),
         {0x00000000, 0xFF060504, 0xFF090807, 0xFF010101, 0xFF010101, 0xFF010101}},
    };
    for (const Case& c : cases) {
        res::IconImage out;
        ASSERT_TRUE(res::decode_icon_image(c.dib, &out)) << c.what;
        EXPECT_EQ(out.width, 3) << c.what;
        EXPECT_EQ(out.height, 2) << c.what;
        // The decoded pixels run from the top row down, the reverse of the stored order.
        EXPECT_EQ(out.argb, c.argb) << c.what;
    }
}

TEST(ResParsers, Utf16ToUtf8) {
    struct Case {
        std::vector<unsigned> units;
        std::string utf8;
    };
    // A surrogate without its partner becomes U+FFFD (EF BF BD) and uses up only itself, so the
    // 'x' after it survives. The pair D83D DE00 is U+1F600, four bytes in UTF-8.
    const Case cases[] = {
        {{'A', 0xE9, 0x20AC}, "A\xC3\xA9\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"}, // a pair
        {{0xD83D, 'x'}, "\xEF\xBF\xBDx"},       // a lone high surrogate
        {{0xDE00}, "\xEF\xBF\xBD"},             // a lone low surrogate
        {{0xD83D}, "\xEF\xBF\xBD"},             // cut after a high surrogate
    };
    for (const Case& c : cases) {
        Writer w;
        for (unsigned u : c.units)
            w.u16(u);
        EXPECT_EQ(res::utf8_from_utf16(w.bytes), c.utf8);
    }
}

Bytes string_block(const std::vector<std::pair<int, std::vector<unsigned>>>& strings) {
    Writer w;
    for (int i = 0; i < 16; ++i) {
        std::vector<unsigned> units;
        for (const auto& [index, u] : strings)
            if (index == i)
                units = u;
        // Each of the 16 slots gets a length word, 0 for one that is not listed. A block with just
        // {1, {'a'}} is 16 * 2 + 2 = 34 bytes.
        w.u16(static_cast<unsigned>(units.size()));
        for (unsigned u : units)
            w.u16(u);
    }
    return w.bytes;
}

TEST(LoadString, CopiesWholeCharactersAndReportsAbsence) {
    // Strings 16..31: 17 = "h\u00e9llo", 18 empty.
    ModuleImage module(
        make_res({{RT_STRING, 2, 0x0409, string_block({{1, {'h', 0xE9, 'l', 'l', 'o'}}})}}));
    struct Case {
        int bufferMax;
        int result;
        std::string text;
    };
    // The text takes 6 bytes, two of them for the accented letter. A buffer of 4 holds 3 bytes and
    // the NUL; a buffer of 3 has room for 2, but the letter would be split, so only "h" is copied.
    // The result counts bytes without the NUL.
    const Case cases[] = {{64, 6, "h\xC3\xA9llo"}, {4, 3, "h\xC3\xA9"}, {3, 1, "h"}, {1, 0, ""}};
    for (const Case& c : cases) {
        char buffer[64];
        EXPECT_EQ(LoadString(nullptr, 17, buffer, c.bufferMax), c.result) << c.bufferMax;
        EXPECT_EQ(std::string(buffer), c.text) << c.bufferMax;
    }
    char buffer[8];
    // 18 is an empty slot in the block that is there, 40 belongs to block 3, which is not, and
    // 0x10000 does not fit a WORD. An empty string is thus reported like a missing one, with an
    // error set.
    for (UINT id : {18u, 40u, 0x10000u}) {
        SetLastError(0);
        EXPECT_EQ(LoadString(nullptr, id, buffer, sizeof buffer), 0) << id;
        EXPECT_NE(GetLastError(), 0u) << id;
    }
    EXPECT_EQ(LoadString(nullptr, 17, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadString(nullptr, 17, buffer, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LoadString, DamagedImageFails) {
    Bytes block = string_block({{1, {'a'}}});
    // The image is sound, only the block is cut: 20 bytes end after slot 8. String 17 lies whole
    // in the first 6 bytes, yet loading it must fail, since the block is checked as a unit.
    ModuleImage module(make_res({{RT_STRING, 2, 0x0409, truncated(block, 20)}}));
    char buffer[8];
    EXPECT_EQ(LoadString(nullptr, 17, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

Bytes group_of(std::vector<std::pair<int, int>> idAndSide) {
    Writer w;
    // Reserved word 0, type 1 for icons, then the count. Each entry below takes 14 bytes.
    w.u16(0).u16(1).u16(static_cast<unsigned>(idAndSide.size()));
    // The 120 is the size of small_dib(): 40 for the header, 64 for the palette, 8 for the colour
    // rows and 8 for the mask.
    for (auto [id, side] : idAndSide)
        w.u8(static_cast<unsigned>(side))
            .u8(static_cast<unsigned>(side))
            .u8(16)
            .u8(0)
            .u16(1)
            .u16(4)
            .u32(120)
            .u16(static_cast<unsigned>(id));
    return w.bytes;
}

TEST(LoadIcon, HandlesAndFailures) {
    // Group 10 matches the 2x2 image 1. Group 11 claims a side of 3 for the same image, and group
    // 12 names image 9, which is not there.
    ModuleImage module(make_res({{RT_ICON, 1, 0x0409, small_dib()},
                                 {RT_GROUP_ICON, 10, 0x0409, group_of({{1, 2}})},
                                 {RT_GROUP_ICON, 11, 0x0409, group_of({{1, 3}})},
                                 {RT_GROUP_ICON, 12, 0x0409, group_of({{9, 2}})}}));
    HICON a = LoadIcon(nullptr, MAKEINTRESOURCE(10));
    HICON b = LoadIcon(nullptr, "#10");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two loads of the same group give two handles, each to be destroyed by itself.
    EXPECT_NE(a, b);
    const res::IconGroup* group = res::icon_from_handle(b);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->images.size(), 1u);
    EXPECT_EQ(group->images[0].resourceId, 1);
    EXPECT_EQ(group->images[0].argb,
              (std::vector<std::uint32_t>{0xFF000000, 0xFF111111, 0xFF000000, 0xFF111111}));

    struct Case {
        LPCSTR name;
        DWORD error;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(11), ERROR_INVALID_DATA},            // group and image disagree
        {MAKEINTRESOURCE(12), ERROR_RESOURCE_NAME_NOT_FOUND}, // names a missing image
        {MAKEINTRESOURCE(13), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"#", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"#70000", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"APPICON", ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadIcon(nullptr, c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }

    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_FALSE(DestroyIcon(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ICON_HANDLE));
    EXPECT_EQ(res::icon_from_handle(a), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ICON_HANDLE));
    // Destroying `a` must leave `b` usable, though both came from group 10.
    EXPECT_NE(res::icon_from_handle(b), nullptr);
    EXPECT_TRUE(DestroyIcon(b));
}

TEST(ResourceNames, NumbersAndHashNumbersAreIdsAndNothingElse) {
    // -1 marks a name that is no id. A space or a sign after the hash would get through strtol, so
    // those rows ask for digits only; the eleven-digit number is too large for 32 bits and must
    // not wrap into range.
    const std::pair<LPCSTR, int> names[] = {
        {MAKEINTRESOURCE(7), 7},
        {"#10", 10},
        {"#0", 0},
        {"#65535", 65535},
        {"#65536", -1},
        {"#99999999999", -1},
        {"#", -1},
        {"#1x", -1},
        {"# 5", -1},
        {"#+5", -1},
        {"#-1", -1},
        {"10", -1},
        {"APPICON", -1},
    };
    for (auto [name, want] : names) {
        // A name made from a number is not a pointer to text, so it must not be printed as a
        // string.
        SCOPED_TRACE(IS_INTRESOURCE(name) ? "MAKEINTRESOURCE" : name);
        // No row expects 1234, so an id that was not written shows up.
        WORD id = 1234;
        SetLastError(0);
        bool ok = res::resource_id(name, &id);
        EXPECT_EQ(ok, want >= 0);
        if (ok)
            EXPECT_EQ(id, want);
        else
            EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
    }
}

TEST(LoadVersionStrings, TakesTheTableOfTheFirstTranslation) {
    auto table = [](const std::string& key, const std::string& product) {
        return vnode(key, 1, {},
                     concat(vnode("ProductName", 1, wtext(product)),
                            vnode("ProductVersion", 1, wtext("2, 0"))));
    };
    // The German table comes first, but the first translation pair below is 0x0409, 0x04B0 and
    // picks the second table. Code that just took the first table would return "Produkt".
    const Bytes tables = concat(table("04070000", "Produkt"), table("040904B0", "Product"));
    const Bytes children =
        concat(vnode("StringFileInfo", 1, {}, tables),
               vnode("VarFileInfo", 1, {},
                     vnode("Translation", 0, {0x09, 0x04, 0xB0, 0x04, 0x07, 0x04, 0, 0})));
    ModuleImage module(
        make_res({{RT_VERSION, 1, 0x0409, vnode("VS_VERSION_INFO", 0, fixed_info(), children)}}));

    VersionStrings v;
    ASSERT_TRUE(LoadVersionStrings(nullptr, &v));
    EXPECT_EQ(v.productName, "Product");
    EXPECT_EQ(v.productVersion, "2, 0");
    // The table has no FileDescription; that gives an empty string, not a failure.
    EXPECT_EQ(v.fileDescription, "");
    EXPECT_FALSE(LoadVersionStrings(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
