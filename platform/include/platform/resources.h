// Resources of this executable: the standard .res image linked in as the
// .rsrc section. Lookups go by type, id and language (0 = any, preferring
// 0x0409); every length, offset and count is checked.
#pragma once

#include "types.h"

#include <string>

#define LANG_ENGLISH_US 0x0409

// The raw bytes of one resource, or false with the last error set.
BOOL FindResourceData(HINSTANCE instance, WORD type, WORD id, WORD language, const BYTE** data,
                      DWORD* size);

// UTF-8 text of string id into buffer; result: its length in bytes, 0 if absent.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

// The version block's product name and version ("1, 0, 0, 1").
struct VersionStrings {
    std::string productName;
    std::string productVersion;
    std::string fileDescription;
};
BOOL LoadVersionStrings(HINSTANCE instance, VersionStrings* out);
