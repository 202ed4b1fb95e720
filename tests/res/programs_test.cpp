// SPDX-License-Identifier: MIT
// One program's resources, compiled from its .rc and linked into this test
// executable, checked through the loader against the values the program must
// carry. Built once per program (VANTRIC_PROGRAM is 4 or 2).
#include "Resource.h"
#include "bytes.h"
#include "platform/platform.h"
#include "process.h"
#include "res/parsed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace {

using restest::Bytes;

// Taken from the build's macro as a constant expression, so tests can branch on it in ordinary
// code and both branches still compile in each build. A value other than 4 selects the second
// program's texts.
constexpr bool kVantric4 = VANTRIC_PROGRAM == 4;

// The expected values that vary between the two programs. Tests read them through kTexts, while
// texts the programs share are written out in the tests themselves.
struct ProgramTexts {
    const char* name;
    const char* aboutItem;
    const char* aboutCaption;
    const char* aboutLine;
    const char* templateString;
    const char* appTitle;
    const char* versionKey;
};
// The programs differ in more than a digit: the first one's appTitle equals its name, the second
// one's does not, and the version keys differ in the case of their b. Copying one row over the
// other would therefore break the comparisons.
constexpr ProgramTexts kTexts =
    kVantric4 ? ProgramTexts{"Vantric4",
                             "&About Vantric4...",
                             "About Vantric4",
                             "Quorvel 4",
                             "Vantric4\n\nVantri\n\n\nVantric4.Document\nVantri Document",
                             "Vantric4",
                             "040904b0"}
              : ProgramTexts{"Vantric2",
                             "&About Vantric2...",
                             "About Vantric2",
                             "Quorvel 2",
                             "Vantric2\n\nVantri\n\n\nVantric2.Document\nVantri Document",
                             "Quorvel 2",
                             "040904B0"};

// Looks up one resource for the tests below. It uses EXPECT because the ASSERT macros need a
// function returning void. After a failed lookup the caller still gets a span, so callers assert
// on the parse or the size before using the contents.
std::span<const BYTE> resource(WORD type, WORD id) {
    std::span<const BYTE> data;
    EXPECT_TRUE(res::find_module_resource(type, id, &data)) << type << "/" << id;
    return data;
}

TEST(ProgramResources, SectionGivesBackTheResFile) {
    const Bytes resFile = restest::read_file(RES_FILE);
    // A .res file opens with a 32-byte empty entry, so a file of that size or less holds no
    // resource. Without this check an empty file and an empty image would compare equal.
    ASSERT_GT(resFile.size(), 32u);
    std::span<const BYTE> image = res::module_image();
    // The four-iterator form also compares lengths, so a truncated or padded image fails too.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), resFile.begin(), resFile.end()));

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's output.
    const auto out =
        std::filesystem::temp_directory_path() / ("rsrc-" + std::to_string(::getpid()) + ".res");
    // The link is resolved here, in the test process, because inside the child /proc/self/exe
    // would name objcopy itself. Binary output holds the raw section bytes with no ELF headers, so
    // it can be compared directly with the .res file.
    auto child = testsupport::RunChild({OBJCOPY, "-O", "binary", "--only-section=.rsrc",
                                        std::filesystem::read_symlink("/proc/self/exe").string(),
                                        out.string()});
    ASSERT_TRUE(child.exited && child.status == 0) << child.err;
    // EXPECT rather than ASSERT, so that a mismatch still goes on to the removal of the temporary
    // file.
    EXPECT_EQ(restest::read_file(out.string()), resFile);
    std::filesystem::remove(out);
}

// String resources are stored in blocks of 16 ids, and block numbers start at 1. Id 0x80 gives
// 0x80 / 16 + 1 = 9, and 0xE135 gives 0xE14. The ids 0xEF00 and 0xEF12 fall in neighbouring
// blocks, hence two entries.
TEST(ProgramResources, HoldsExactlyTheseResourcesAllInEnglishUS) {
    // (type, id): icons 1-4, two groups, menu, dialog, version, string blocks id/16+1.
    const std::set<std::pair<int, int>> expected = {{RT_ICON, 1},
                                                    {RT_ICON, 2},
                                                    {RT_ICON, 3},
                                                    {RT_ICON, 4},
                                                    {RT_GROUP_ICON, 128},
                                                    {RT_GROUP_ICON, 129},
                                                    {RT_MENU, 128},
                                                    {RT_DIALOG, 100},
                                                    {RT_VERSION, 1},
                                                    {RT_STRING, 0x80 / 16 + 1},
                                                    {RT_STRING, 0xE000 / 16 + 1},
                                                    {RT_STRING, 0xE135 / 16 + 1},
                                                    {RT_STRING, 0xE140 / 16 + 1},
                                                    {RT_STRING, 0xEF00 / 16 + 1},
                                                    {RT_STRING, 0xEF12 / 16 + 1}};
    std::vector<res::ResEntry> entries;
    ASSERT_TRUE(res::parse_res(res::module_image(), &entries));
    std::set<std::pair<int, int>> found;
    // Starts at 1 to skip the empty entry that opens the .res data. With no entries at all the
    // loop does nothing and the final set comparison fails.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Types and names can be numbers or strings. This has to stop the test before the
        // dereferences below, which need the numeric form.
        ASSERT_TRUE(e.type.id && e.name.id) << "named resource " << e.type.name << e.name.name;
        EXPECT_EQ(e.language, 0x0409) << *e.type.id << "/" << *e.name.id;
        // A set silently drops duplicates, so the result of emplace is checked to catch a resource
        // that occurs twice.
        EXPECT_TRUE(found.emplace(*e.type.id, *e.name.id).second) << "twice: " << *e.name.id;
    }
    EXPECT_EQ(found, expected);
}

TEST(ProgramResources, Menu) {
    res::Menu menu;
    ASSERT_TRUE(res::parse_menu(resource(RT_MENU, IDR_MAINFRAME), &menu));
    struct Row {
        int level;
        std::string text;
        int id, flags;
    };
    // Flag 0x10 marks a popup and 0x80 the last item of its level. Help is both, giving 0x90,
    // while File has only 0x10 because Help follows it. Popups carry no command id, so theirs is
    // expected as 0.
    const std::vector<Row> expected = {{0, "&File", 0, 0x10},
                                       {1, "E&xit", 0xE141, 0x80},
                                       {0, "&Help", 0, 0x90},
                                       {1, kTexts.aboutItem, 0xE140, 0x80}};
    std::vector<Row> rows;
    for (const auto& top : menu.items) {
        rows.push_back({0, top.text, top.id, top.flags});
        for (const auto& item : top.children) {
            rows.push_back({1, item.text, item.id, item.flags});
            // The rows record two levels only, so a deeper submenu would otherwise go unnoticed.
            EXPECT_TRUE(item.children.empty());
        }
    }
    // Must stop on a mismatch, since the loop indexes both vectors with one counter.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].level, expected[i].level) << i;
        EXPECT_EQ(rows[i].text, expected[i].text) << i;
        EXPECT_EQ(rows[i].id, expected[i].id) << i;
        EXPECT_EQ(rows[i].flags, expected[i].flags) << i;
    }
}

TEST(ProgramResources, AboutDialog) {
    res::Dialog d;
    ASSERT_TRUE(res::parse_dialog(resource(RT_DIALOG, IDD_ABOUTBOX), &d));
    EXPECT_EQ(d.style, 0x80C800C0u);
    // The same value spelled with the platform's constants, which ties those definitions to the
    // number stored in the resource. DS_SETFONT is the bit that says a point size and face name
    // follow in the template.
    EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_EQ(std::tie(d.x, d.y, d.cx, d.cy), std::make_tuple(0, 0, 235, 55));
    // No menu means neither an ordinal nor a name, so both forms are checked. The window class is
    // treated the same way.
    EXPECT_FALSE(d.menu.id);
    EXPECT_EQ(d.menu.name, "");
    EXPECT_FALSE(d.windowClass.id);
    EXPECT_EQ(d.windowClass.name, "");
    EXPECT_EQ(d.caption, kTexts.aboutCaption);
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.faceName, "MS Sans Serif");

    struct Control {
        WORD cls;
        WORD id;
        std::string text; // empty: the title is icon ordinal 128
        DWORD style;
        short x, y, cx, cy;
    };
    // Window classes 0x82 and 0x80 are the predefined ordinals for static and button controls. Id
    // 0xFFFF is -1 as a WORD, the usual id of static controls that code does not address. The
    // order is that of the template.
    const std::vector<Control> expected = {
        {0x82, 0xFFFF, "", 0x50000003, 11, 17, 20, 20},
        {0x82, 0xFFFF, kTexts.aboutLine, 0x50020080, 40, 10, 119, 8},
        {0x82, 0xFFFF, "Code by Merovane", 0x50020000, 40, 25, 119, 8},
        {0x80, IDOK, "OK", 0x50030001, 178, 7, 50, 14}};
    ASSERT_EQ(d.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& got = d.items[i];
        const auto& want = expected[i];
        EXPECT_EQ(got.windowClass.id, want.cls) << i;
        EXPECT_EQ(got.id, want.id) << i;
        // A title is either an ordinal or a text. The icon control has an ordinal, and for the
        // text controls the ordinal must be absent.
        if (want.text.empty()) {
            EXPECT_EQ(got.title.id, WORD{IDR_MAINFRAME}) << i;
        } else {
            EXPECT_FALSE(got.title.id) << i;
            EXPECT_EQ(got.title.name, want.text) << i;
        }
        EXPECT_EQ(got.style, want.style) << i;
        EXPECT_EQ(got.exStyle, 0u) << i;
        EXPECT_EQ(std::tie(got.x, got.y, got.cx, got.cy),
                  std::tie(want.x, want.y, want.cx, want.cy))
            << i;
        EXPECT_TRUE(got.creationData.empty()) << i;
    }
    // The parsed styles were compared with the table's numbers above. These lines compare the
    // numbers with the named constants, for example 0x50030001 = child 0x40000000 + visible
    // 0x10000000 + group 0x20000 + tab stop 0x10000 + default button 1.
    EXPECT_EQ(expected[0].style, WS_CHILD | WS_VISIBLE | SS_ICON);
    EXPECT_EQ(expected[1].style, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX);
    EXPECT_EQ(expected[3].style, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
}

TEST(ProgramResources, EveryString) {
    const std::map<UINT, std::string> expected = {
        {0x0080, kTexts.templateString},
        {0xE000, kTexts.appTitle},
        {0xE001, "Ready"},
        {0xE135, "Split the active window into panes\nSplit"},
        {0xE140, "Display program information, version number and copyright\nAbout"},
        {0xE141, "Quit the application; prompts to save documents\nExit"},
        {0xEF00, "Change the window size"},
        {0xEF01, "Change the window position"},
        {0xEF02, "Reduce the window to an icon"},
        {0xEF03, "Enlarge the window to full size"},
        {0xEF04, "Switch to the next document window"},
        {0xEF05, "Switch to the previous document window"},
        {0xEF06, "Close the active window and prompts to save the documents"},
        {0xEF12, "Restore the window to normal size"},
        {0xEF13, "Activate Task List"}};
    // Every id of every block present: the listed strings and nothing else.
    std::vector<res::ResEntry> entries;
    ASSERT_TRUE(res::parse_res(res::module_image(), &entries));
    std::map<UINT, std::string> found;
    for (const auto& e : entries) {
        // Also passes over entries whose type is a name, because an empty optional compares
        // unequal to RT_STRING.
        if (e.type.id != RT_STRING)
            continue;
        std::vector<std::string> block;
        ASSERT_TRUE(res::parse_string_block(e.data, &block));
        // Turns block number and slot back into a string id: block 0xE14, slot 5 gives (0xE14 - 1)
        // * 16 + 5 = 0xE135. An empty slot stands for an id with no string, so it is left out of
        // the map.
        for (UINT i = 0; i < 16; ++i)
            if (!block[i].empty())
                found[(*e.name.id - 1u) * 16 + i] = block[i];
    }
    EXPECT_EQ(found, expected);

    // The same through LoadString, and an absent id next to present ones.
    for (const auto& [id, text] : expected) {
        char buffer[256];
        // The expected return value is the length without the terminating null. The buffer is
        // larger than the longest text in the table, so nothing is cut off.
        EXPECT_EQ(LoadString(nullptr, id, buffer, sizeof buffer), static_cast<int>(text.size()));
        EXPECT_EQ(std::string(buffer), text) << id;
    }
    // Starts non-empty so that the last check proves the failed call cleared it. Id 0xE002 shares
    // a block with 0xE000 and 0xE001, so the block exists and only the slot is empty.
    char buffer[16] = "x";
    // Clears any earlier error, so the code read afterwards must come from this LoadString call.
    SetLastError(0);
    EXPECT_EQ(LoadString(nullptr, 0xE002, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_STREQ(buffer, "");
}

TEST(ProgramResources, TemplateStringFields) {
    std::string text;
    ASSERT_TRUE(res::load_string(IDR_MAINFRAME, &text));
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        // For the last field nl is npos, and nl - start is still at least the remaining length, so
        // substr stops at the end of the text. Empty fields are kept because a field's meaning
        // depends on its position.
        fields.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    const std::string doc = std::string(kTexts.name) + ".Document";
    EXPECT_EQ(fields, (std::vector<std::string>{kTexts.name, "", "Vantri", "", "", doc,
                                                "Vantri Document"}));
}

// Pixels of an XPM picture as ARGB (None -> transparent), read independently
// of the build tool.
std::vector<std::uint32_t> xpm_pixels(const std::string& path, int* w, int* h) {
    std::string text;
    for (BYTE b : restest::read_file(path))
        text += static_cast<char>(b);
    // Holds the quoted literals in file order: the header, then n colour lines, then one line per
    // pixel row. For a header of "32 32 16 1" the colours are s[1] to s[16] and the rows s[17] to
    // s[48].
    std::vector<std::string> s;
    // Knows nothing of escapes or comments, so the pictures must not use a quote as a pixel
    // character or inside a comment.
    const std::regex literal("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
         it != std::sregex_iterator(); ++it)
        s.push_back((*it)[1]);
    int n = 0, cpp = 0;
    std::sscanf(s.at(0).c_str(), "%d %d %d %d", w, h, &n, &cpp);
    std::map<std::string, std::uint32_t> colour;
    for (int i = 1; i <= n; ++i) {
        const std::string& line = s.at(static_cast<std::size_t>(i));
        // The colour must be the last word on its line, either None or a # with hex digits. For
        // example #FF0000 loses its # and becomes 0xFFFF0000 once the opaque alpha is added.
        const std::string spec = line.substr(line.rfind(' ') + 1);
        // The key is cut by position, not at whitespace, because a space is itself a valid pixel
        // character.
        colour[line.substr(0, static_cast<std::size_t>(cpp))] =
            spec == "None"
                ? 0u
                : 0xFF000000u | static_cast<std::uint32_t>(std::stoul(spec.substr(1), nullptr, 16));
    }
    // Rows run top to bottom and left to right. A missing row or an undeclared pixel key makes
    // at() throw, which fails the test instead of yielding a wrong picture.
    std::vector<std::uint32_t> out;
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x)
            out.push_back(colour.at(
                s.at(static_cast<std::size_t>(1 + n + y))
                    .substr(static_cast<std::size_t>(x * cpp), static_cast<std::size_t>(cpp))));
    return out;
}

TEST(ProgramResources, IconGroupsAndImages) {
    struct Image {
        WORD id;
        int side;
        DWORD bytes;
        const char* picture;
    };
    // The byte counts follow from the layout: 40 for the header, 16 * 4 for the palette, then
    // 4-bit pixels and a 1-bit mask whose rows are padded to 4 bytes. Side 32 gives 40 + 64 + 512
    // + 128 = 744, and side 16 gives 40 + 64 + 128 + 64 = 296.
    const std::map<WORD, std::vector<Image>> expected = {
        {IDR_MAINFRAME, {{1, 32, 744, "mainframe_32"}, {2, 16, 296, "mainframe_16"}}},
        {IDI_DOCUMENT, {{3, 32, 744, "document_32"}, {4, 16, 296, "document_16"}}}};
    for (const auto& [group, images] : expected) {
        std::vector<res::IconGroupEntry> entries;
        ASSERT_TRUE(res::parse_icon_group(resource(RT_GROUP_ICON, group), &entries));
        ASSERT_EQ(entries.size(), images.size());
        HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(group));
        ASSERT_NE(icon, nullptr);
        // Each group is checked along two routes: the raw directory entries parsed above, and the
        // images decoded behind the LoadIcon handle. Both must list the images in the same order,
        // as one index serves both.
        const res::IconGroup* decoded = res::icon_from_handle(icon);
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(decoded->images.size(), images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            const auto& e = entries[i];
            const Image& want = images[i];
            SCOPED_TRACE(want.picture);
            EXPECT_EQ(e.id, want.id);
            EXPECT_EQ(e.width, want.side);
            EXPECT_EQ(e.height, want.side);
            EXPECT_EQ(e.colorCount, 16);
            EXPECT_EQ(e.planes, 1);
            EXPECT_EQ(e.bitCount, 4);
            EXPECT_EQ(e.bytesInRes, want.bytes);
            // The image: a 4-bit DIB of that size, its height doubled for the mask.
            std::span<const BYTE> dib = resource(RT_ICON, want.id);
            // Has to stop on a mismatch, because the header comparison below takes its length from
            // the header alone and reads that many bytes of dib.
            ASSERT_EQ(dib.size(), want.bytes);
            restest::Writer header;
            // The first 20 bytes of the bitmap header: its size, the width, the doubled height,
            // one plane, 4 bits per pixel and 0 for no compression. The fields after these are not
            // compared.
            header.u32(40)
                .u32(static_cast<std::uint32_t>(want.side))
                .u32(static_cast<std::uint32_t>(2 * want.side))
                .u16(1)
                .u16(4)
                .u32(0);
            EXPECT_TRUE(std::equal(header.bytes.begin(), header.bytes.end(), dib.begin()));
            // Decoded, it is the picture drawn in the XPM source.
            int w = 0, h = 0;
            auto pixels = xpm_pixels(std::string(ICON_DIR) + "/" + want.picture + ".xpm", &w, &h);
            const res::IconImage& image = decoded->images[i];
            EXPECT_EQ(image.resourceId, want.id);
            EXPECT_EQ(std::tie(image.width, image.height), std::tie(w, h));
            // Compares every pixel in order, so the decoder must deliver rows top down and give
            // masked pixels as exactly 0, colour bits included.
            EXPECT_EQ(image.argb, pixels);
        }
        // Kept after the last use of decoded, which was obtained from this handle.
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST(ProgramResources, VersionBlock) {
    res::VersionInfo v;
    ASSERT_TRUE(res::parse_version(resource(RT_VERSION, 1), &v));
    // Signature, structure 1.0, file and product version 1.0.0.1, flags mask,
    // VS_FF_DEBUG, VOS__WINDOWS32, VFT_APP, subtype 0, date 0.
    const std::vector<DWORD> fixed = {
        v.signature,        v.structVersion, v.fileVersionMS, v.fileVersionLS, v.productVersionMS,
        v.productVersionLS, v.fileFlagsMask, v.fileFlags,     v.fileOS,        v.fileType,
        v.fileSubtype,      v.fileDateMS,    v.fileDateLS};
    // Compared as one vector, so a failure prints all the fields together. Versions pack two
    // numbers per DWORD: 0x00010000 is 1.0 and the low part 1 is 0.1, together 1.0.0.1.
    EXPECT_EQ(fixed, (std::vector<DWORD>{0xFEEF04BD, 0x00010000, 0x00010000, 1, 0x00010000, 1, 0x3F,
                                         0x1, 0x4, 0x1, 0, 0, 0}));

    const std::string n = kTexts.name;
    // A vector of pairs rather than a map, so the order of the values is checked as well. Empty
    // values are listed because the key must be present even with no text.
    std::vector<std::pair<std::string, std::string>> values = {
        {"Comments", ""},
        {"CompanyName", ""},
        {"FileDescription", n + " MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", n},
        {"LegalTrademarks", ""},
        {"OriginalFilename", n + ".EXE"},
        {"PrivateBuild", ""},
        {"ProductName", n + " Application"},
        {"ProductVersion", "1, 0, 0, 1"},
        {"SpecialBuild", ""}};
    // The second program lacks these three keys altogether, which differs from having them empty.
    // Erasing keeps the order of the rest.
    if (!kVantric4)
        std::erase_if(values, [](const auto& kv) {
            return kv.first == "Comments" || kv.first == "PrivateBuild" ||
                   kv.first == "SpecialBuild";
        });
    ASSERT_EQ(v.stringTables.size(), 1u);
    EXPECT_EQ(v.stringTables[0].key, kTexts.versionKey);
    EXPECT_EQ(v.stringTables[0].values, values);
    // The low word is the language 0x0409 and the high word the code page 0x04B0. The string
    // table's key writes the same pair with the language first.
    EXPECT_EQ(v.translations, (std::vector<DWORD>{0x04B00409}));

    // Reads the same resource again through LoadVersionStrings, so that its lookup of the string
    // table is covered for both spellings of the key.
    VersionStrings strings;
    ASSERT_TRUE(LoadVersionStrings(nullptr, &strings));
    EXPECT_EQ(strings.productName, n + " Application");
    EXPECT_EQ(strings.productVersion, "1, 0, 0, 1");
    EXPECT_EQ(strings.fileDescription, n + " MFC Application");
}

#ifdef OTHER_RES_FILE
// The other program's image differs only in the resources that carry texts.
TEST(ProgramResources, DiffersFromTheOtherProgramOnlyWhereListed) {
    const Bytes other = restest::read_file(OTHER_RES_FILE);
    std::vector<res::ResEntry> mine, theirs;
    ASSERT_TRUE(res::parse_res(res::module_image(), &mine));
    ASSERT_TRUE(res::parse_res(other, &theirs));
    // Entries are paired by index, so both images must hold the same resources in the same order.
    // The checks at the top of the loop enforce that before any data is compared.
    ASSERT_EQ(mine.size(), theirs.size());
    std::set<std::pair<int, int>> differing;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(mine[i].type.id, theirs[i].type.id);
        ASSERT_EQ(mine[i].name.id, theirs[i].name.id);
        if (!std::equal(mine[i].data.begin(), mine[i].data.end(), theirs[i].data.begin(),
                        theirs[i].data.end()))
            differing.emplace(*mine[i].type.id, *mine[i].name.id);
    }
    // Icons, icon groups and the other string blocks must be identical in both programs. The block
    // of 0xE000 is listed because of the application title, although "Ready" in the same block is
    // shared.
    const std::set<std::pair<int, int>> expected = {{RT_MENU, 128},
                                                    {RT_DIALOG, 100},
                                                    {RT_STRING, 0x80 / 16 + 1},
                                                    {RT_STRING, 0xE000 / 16 + 1},
                                                    {RT_VERSION, 1}};
    EXPECT_EQ(differing, expected);
}
#endif

} // namespace
