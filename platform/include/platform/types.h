// SPDX-License-Identifier: MIT
// Basic types of the window-system layer. Handles are opaque tokens that the
// layer checks against its own tables; it never dereferences one, so a stale
// or forged handle fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using LPCSTR = const char*; // UTF-8 throughout
using LPSTR = char*;
using LPVOID = void*;
using COLORREF = std::uint32_t; // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Gives each handle its own struct that is declared but never defined, so passing an HDC where an
// HWND is wanted, or dereferencing either, does not compile. The closing semicolon comes from each
// use.
#define VANTRIC_HANDLE(name)                                                                       \
    struct name##__;                                                                               \
    using name = name##__*
VANTRIC_HANDLE(HWND);
VANTRIC_HANDLE(HDC);
VANTRIC_HANDLE(HGLRC);
VANTRIC_HANDLE(HMENU);
VANTRIC_HANDLE(HICON);
VANTRIC_HANDLE(HINSTANCE);
VANTRIC_HANDLE(HBRUSH);
VANTRIC_HANDLE(HCURSOR);
#undef VANTRIC_HANDLE

struct RECT {
    LONG left, top, right, bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x, y;
};

struct SIZE {
    LONG cx, cy;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowEx's arguments. All
    // four are int, so a mix-up in a positional initialiser would compile; set them by name.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Pixel format descriptor: 40 bytes, field order and widths as the binding
// expects them.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
// 2 + 2 + 4 bytes, twenty single bytes, then three DWORDs: 8 + 20 + 12 = 40 with no padding. One
// more BYTE would push dwLayerMask from offset 28 to 32 and the size to 44. Swapping two fields of
// equal width goes unnoticed here.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
using LPPIXELFORMATDESCRIPTOR = PIXELFORMATDESCRIPTOR*;

// Red lands in the low byte: RGB(0x12, 0x34, 0x56) is 0x563412. Components are masked, not
// clamped, so 256 becomes 0.
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Message parameter helpers.
constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Bits above the low 32 are ignored where the argument is 64 bits wide.
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Going through DWORD leaves the upper half of a 64-bit LPARAM zero, even when hi has its top bit
// set. A negative coordinate keeps its low 16 bits: -5 is stored as 0xFFFB.
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
    return static_cast<LPARAM>(static_cast<DWORD>((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16)));
}
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return static_cast<WPARAM>(static_cast<DWORD>((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16)));
}
// Signed client coordinates packed in an LPARAM.
constexpr int GET_X_LPARAM(LPARAM lp) {
    // The cast to 16 signed bits restores the sign: 0xFFFB reads as -5, where LOWORD alone would
    // give 65531. Coordinates outside -32768 to 32767 do not survive the packing.
    return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lp)));
}

// Resource ids given as numbers travel in a name pointer.
#define MAKEINTRESOURCE(i)                                                                         \
    (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
// True for anything MAKEINTRESOURCE makes, as that cuts the id to 16 bits. A null pointer passes
// as well and looks like id 0, so test for null first where the two differ. Never read such a
// value as text.
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
