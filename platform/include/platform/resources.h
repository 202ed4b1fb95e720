// SPDX-License-Identifier: MIT
// Resources of this executable: the standard .res image linked in as the
// .rsrc section (cmake/Resources.cmake). Lookups go by type, id and language
// (0 = any, preferring 0x0409); every length, offset and count is checked, and
// a damaged image fails with ERROR_INVALID_DATA. There is one module, so the
// instance argument selects nothing.
#pragma once

#include "types.h"

#include <string>

#define LANG_ENGLISH_US 0x0409

// The raw bytes of one resource, or false with the last error set.
BOOL FindResourceData(HINSTANCE instance, WORD type, WORD id, WORD language, const BYTE** data,
                      DWORD* size);

// UTF-8 text of string id into buffer, cut to whole characters within
// bufferMax - 1 bytes and NUL-terminated; result: the bytes copied, 0 if absent
// (ERROR_RESOURCE_NAME_NOT_FOUND) or empty.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// An icon group (MAKEINTRESOURCE(id) or "#id"), all its images decoded; each
// call gives a new handle, which DestroyIcon frees.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

// The version block's product name and version ("1, 0, 0, 1").
struct VersionStrings {
    std::string productName;
    std::string productVersion;
    std::string fileDescription;
};
BOOL LoadVersionStrings(HINSTANCE instance, VersionStrings* out);
