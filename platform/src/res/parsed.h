// SPDX-License-Identifier: MIT
// Resource formats parsed into plain records (res part); the ui part builds
// menus, dialogs and icons from them. Parsers take untrusted bytes: every
// length, offset, count and terminator is checked, and a damaged image gives
// false with the last error set (ERROR_INVALID_DATA / ERROR_RESOURCE_*).
// Texts are UTF-8; unpaired UTF-16 surrogates become U+FFFD.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace res {

// A name or ordinal as the formats store them (0xFFFF, id) or a string.
struct NameOrId {
    std::optional<WORD> id;
    std::string name; // UTF-8, when not an ordinal; empty for "none"
};

// --- the .res image ---

// One entry of a .res image; data points into the image.
struct ResEntry {
    NameOrId type;
    NameOrId name;
    DWORD dataVersion = 0;
    WORD memoryFlags = 0;
    WORD language = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    std::span<const BYTE> data;
};
// Every entry in file order, the leading empty entry included.
bool parse_res(std::span<const BYTE> image, std::vector<ResEntry>* out);
// The data of resource (type, id) in language `language`; 0 takes 0x0409 when
// there, else the first language found.
bool find_resource(std::span<const BYTE> image, WORD type, WORD id, WORD language,
                   std::span<const BYTE>* out);

// This executable's image (the .rsrc section; empty when none is linked in).
std::span<const BYTE> module_image();
// Tests point the loader at another image; an empty span restores the linked one.
void set_module_image(std::span<const BYTE> image);
// find_resource on module_image(), language 0.
bool find_module_resource(WORD type, WORD id, std::span<const BYTE>* out);

// --- menus (standard template, not extended) ---

struct MenuItem {
    WORD flags = 0;                 // MF_POPUP, MF_END, MF_GRAYED, ... as stored
    WORD id = 0;                    // command id; 0 for a popup
    std::string text;               // UTF-8, with '&' mnemonics as stored
    std::vector<MenuItem> children; // items of a popup
};
struct Menu {
    std::vector<MenuItem> items; // the top level
};
constexpr int kMaxMenuDepth = 16; // popups nested deeper are taken as damage
bool parse_menu(std::span<const BYTE> bytes, Menu* out);

// --- dialogs (standard template, not extended) ---

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    WORD id = 0;
    NameOrId windowClass;           // predefined ordinals: 0x0080 button, 0x0082 static, ...
    NameOrId title;                 // text, or an ordinal (an icon resource id)
    std::vector<BYTE> creationData; // without its leading size word
};
struct Dialog {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    NameOrId menu;
    NameOrId windowClass;
    std::string caption;
    WORD pointSize = 0; // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};
bool parse_dialog(std::span<const BYTE> bytes, Dialog* out);

// --- icons ---

// One entry of an icon group (GRPICONDIR), as stored; width/height 0 mean 256.
struct IconGroupEntry {
    BYTE width = 0, height = 0, colorCount = 0;
    WORD planes = 0, bitCount = 0;
    DWORD bytesInRes = 0;
    WORD id = 0; // the RT_ICON resource
};
bool parse_icon_group(std::span<const BYTE> bytes, std::vector<IconGroupEntry>* entries);

// An icon group entry and the image it names.
struct IconImage {
    int width = 0, height = 0;
    WORD resourceId = 0;             // the RT_ICON id in the group
    std::vector<std::uint32_t> argb; // width*height pixels, row 0 at the top, 0xAARRGGBB
};
struct IconGroup {
    std::vector<IconImage> images; // in group order
};
// A DIB with its AND mask (height doubled; 1, 4 or 8 bits with a palette, or
// 24 and 32 bits); masked pixels come out as 0x00000000.
bool decode_icon_image(std::span<const BYTE> bytes, IconImage* out);
// Group id -> all images decoded, from this executable's resources.
bool load_icon_group(WORD groupId, IconGroup* out);
// The group behind a handle from LoadIcon; null (and ERROR_INVALID_ICON_HANDLE)
// for a bad one. Valid until DestroyIcon.
const IconGroup* icon_from_handle(HICON icon);

// --- strings ---

// Strings of one string-table block (16 strings), UTF-8.
bool parse_string_block(std::span<const BYTE> bytes, std::vector<std::string>* out);
// String `id` of this executable; false with ERROR_RESOURCE_NAME_NOT_FOUND when
// the table does not hold it (an empty string is not held).
bool load_string(UINT id, std::string* out);

// --- version block ---

struct VersionStringTable {
    std::string key; // "040904b0": language and code page in hex, as stored
    std::vector<std::pair<std::string, std::string>> values; // in stored order
};
struct VersionInfo {
    // VS_FIXEDFILEINFO
    DWORD signature = 0, structVersion = 0;
    DWORD fileVersionMS = 0, fileVersionLS = 0;
    DWORD productVersionMS = 0, productVersionLS = 0;
    DWORD fileFlagsMask = 0, fileFlags = 0, fileOS = 0, fileType = 0, fileSubtype = 0;
    DWORD fileDateMS = 0, fileDateLS = 0;
    std::vector<VersionStringTable> stringTables;
    std::vector<DWORD> translations; // language in the low word, code page in the high
};
bool parse_version(std::span<const BYTE> bytes, VersionInfo* out);

// UTF-16 (little-endian bytes) to UTF-8.
std::string utf8_from_utf16(std::span<const BYTE> utf16le);

// The id a resource name gives: MAKEINTRESOURCE(id), or "#" and the id in
// decimal digits. Resources here are numbered, so any other name fails with
// ERROR_RESOURCE_NAME_NOT_FOUND.
bool resource_id(LPCSTR name, WORD* id);

} // namespace res
