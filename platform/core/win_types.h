#pragma once
// The scalar types and handles that the framework's public face is written in.
// They keep the widths the original platform gives them so that values read
// from binary resources and message parameters mean the same here.

#include <cstdint>

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCSTR = const char*;
using LPCTSTR = const char*;
using LPSTR = char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// 0x00BBGGRR: red in the lowest byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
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

constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(lp & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
}

// Handles are opaque, non-owning identifiers. Each kind is a distinct pointer
// type to an incomplete tag, so handles of different kinds do not mix by accident,
// and a handle that names a deleted object is simply not found when looked up.
#define QUENDREL_DECLARE_HANDLE(name)                                                              \
    struct name##__;                                                                               \
    using name = name##__*

QUENDREL_DECLARE_HANDLE(HWND);
QUENDREL_DECLARE_HANDLE(HDC);
QUENDREL_DECLARE_HANDLE(HGDIOBJ);
QUENDREL_DECLARE_HANDLE(HPEN);
QUENDREL_DECLARE_HANDLE(HBRUSH);
QUENDREL_DECLARE_HANDLE(HFONT);
QUENDREL_DECLARE_HANDLE(HBITMAP);
QUENDREL_DECLARE_HANDLE(HICON);
QUENDREL_DECLARE_HANDLE(HMENU);
QUENDREL_DECLARE_HANDLE(HINSTANCE);
QUENDREL_DECLARE_HANDLE(HRSRC);
#undef QUENDREL_DECLARE_HANDLE

using HMODULE = HINSTANCE;
// A cursor is an icon with a hot spot, as on the original platform.
using HCURSOR = HICON;

// Resource names are either a 16-bit identifier or a string, as in resource files.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
