// Resource formats parsed into plain records (res part); the ui part builds
// menus, dialogs and icons from them. Parsers take untrusted bytes: every
// length, offset, count and terminator is checked, and a damaged image gives
// false with the last error set (ERROR_INVALID_DATA / ERROR_RESOURCE_*).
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
    std::string name; // UTF-8, when not an ordinal
};

struct MenuItem {
    WORD flags = 0;   // MF_POPUP, MF_END, MF_GRAYED, ... as stored
    WORD id = 0;      // command id; 0 for a popup
    std::string text; // UTF-8, with '&' mnemonics as stored
    std::vector<MenuItem> children; // items of a popup
};
struct Menu {
    std::vector<MenuItem> items; // the top level
};
bool parse_menu(std::span<const BYTE> bytes, Menu* out);

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    WORD id = 0;
    NameOrId windowClass; // predefined ordinals: 0x0080 button, 0x0082 static, ...
    NameOrId title;       // text, or an ordinal (an icon resource id)
    std::vector<BYTE> creationData;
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

// An icon group entry and the image it names.
struct IconImage {
    int width = 0, height = 0;
    WORD resourceId = 0;           // the RT_ICON id in the group
    std::vector<std::uint32_t> argb; // width*height pixels, row 0 at the top, 0xAARRGGBB
};
struct IconGroup {
    std::vector<IconImage> images; // in group order
};
bool parse_icon_group(std::span<const BYTE> bytes, std::vector<std::pair<WORD, int>>* entries);
bool decode_icon_image(std::span<const BYTE> bytes, IconImage* out); // DIB with AND mask
// Group id -> all images decoded, from this executable's resources.
bool load_icon_group(WORD groupId, IconGroup* out);

// Strings of one string-table block (16 strings), UTF-8.
bool parse_string_block(std::span<const BYTE> bytes, std::vector<std::string>* out);

} // namespace res
