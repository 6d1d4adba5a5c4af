#pragma once
// The drawing functions of the public face, under the names and with the
// argument lists programs written for the original platform use. Objects (pens,
// brushes, fonts, bitmaps, surfaces, icons) live in a handle table owned by the
// platform; handles are opaque and non-owning, and a handle whose object was
// deleted is simply not found (the call does nothing and reports failure).
//
// An object selected into a surface stays alive while it is selected, even if
// it was deleted meanwhile: deleting it only retires its handle. Stock objects
// are never deleted. All of this runs on the user-interface thread only.

#include "platform/core/geometry.h"
#include "platform/core/win_constants.h"
#include "platform/core/win_types.h"

#include <memory>
#include <type_traits>

namespace quendrel::gfx {
class Bitmap;
}

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char tmFirstChar = 0x20;
    char tmLastChar = '\x7E';
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICA;
using LPTEXTMETRICA = TEXTMETRICA*;
using LPTEXTMETRIC = TEXTMETRICA*;

// Objects.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// A bitmap of `width` × `height` 32-bit pixels, undefined until drawn. A zero
// or negative size gives the stock 1×1 bitmap, as on the original platform.
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// Only 32 bits per pixel in one plane are accepted; `bits` (may be null) holds
// rows top-down of 0x00RRGGBB values (the byte order of a 32-bit DIB).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_DC, OBJ_MEMDC; 0 when not found.
DWORD GetObjectType(HGDIOBJ object);
// Fills a BITMAP for bitmaps (returns sizeof(BITMAP)); 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, void* out);
inline int GetObject(HGDIOBJ object, int size, void* out) {
    return GetObjectA(object, size, out);
}

// Surfaces.
// A memory surface; it starts with the stock 1×1 bitmap, the black pen, the
// white brush and the system font selected. `reference` may be null.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Returns the replaced object of the same kind, or null when the object or the
// surface is not found (or a bitmap is offered to a surface that is not a
// memory surface).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

// Typed forms, so code can pass pen, brush, font and bitmap handles as they are.
template <class H>
concept GdiObjectHandle = std::is_same_v<H, HPEN> || std::is_same_v<H, HBRUSH> ||
    std::is_same_v<H, HFONT> || std::is_same_v<H, HBITMAP>;
template <GdiObjectHandle H> H SelectObject(HDC dc, H object) {
    return reinterpret_cast<H>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(object)));
}
template <GdiObjectHandle H> BOOL DeleteObject(H object) {
    return DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}
template <GdiObjectHandle H> DWORD GetObjectType(H object) {
    return GetObjectType(reinterpret_cast<HGDIOBJ>(object));
}
template <GdiObjectHandle H> int GetObjectA(H object, int size, void* out) {
    return GetObjectA(reinterpret_cast<HGDIOBJ>(object), size, out);
}
template <GdiObjectHandle H> int GetObject(H object, int size, void* out) {
    return GetObjectA(reinterpret_cast<HGDIOBJ>(object), size, out);
}

// Drawing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LineTo(HDC dc, int x, int y);
// Polylines of counts[0], counts[1], ... points, one after the other in
// `points`, each line drawn as LineTo draws it with the selected pen; the
// current position is neither used nor moved. FALSE, with nothing drawn, when
// a polyline has fewer than two points or a pointer is null.
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

// Text.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// `text` is UTF-8 (bytes that are not valid UTF-8 are read as Latin-1);
// `length` counts bytes.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    return TextOutA(dc, x, y, text, length);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
    return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
    return GetTextMetricsA(dc, metrics);
}
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                        DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName) {
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}

// Icons.
int GetSystemMetrics(int index);
// Draws at the system icon size (SM_CXICON × SM_CYICON), scaling if needed.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Width or height 0 means the icon's own size (or the system size with
// DI_DEFAULTSIZE). Step and flicker-free brush are ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);
BOOL DestroyIcon(HICON icon);

namespace quendrel::gfx {

// An icon from a colour image and a mask of the same size: where a mask pixel
// is non-zero (white) the destination is kept and then XOR-ed with the colour
// pixel; where it is zero the colour pixel replaces it. Returns null when the
// sizes differ or are empty.
HICON create_icon_from_images(const Bitmap& color, const Bitmap& mask);
// The icon's own size, or (0, 0) when not found.
CSize icon_size(HICON icon);

// A bitmap handle owning a copy of / a share of the given pixels.
HBITMAP create_bitmap(const Bitmap& pixels);
HBITMAP create_bitmap(std::shared_ptr<Bitmap> pixels);

// The pixels behind a bitmap handle, or behind a surface (the bitmap selected
// into a memory surface; the whole target of a target surface). Null when not
// found.
std::shared_ptr<const Bitmap> bitmap_of(HBITMAP bitmap);
std::shared_ptr<const Bitmap> bitmap_of(HDC dc);

// Lets the window system add or change values GetSystemMetrics reports.
void set_system_metric(int index, int value);

// Live objects of each kind, stock objects excluded. An object deleted while
// still selected into a surface counts until it is deselected.
enum class ObjectKind { Pen, Brush, Font, Bitmap, Surface, Icon };
int live_objects(ObjectKind kind);

} // namespace quendrel::gfx

// Declarations that belong with the icon functions under their public names.
inline HICON CreateIconFromImages(const quendrel::gfx::Bitmap& color,
                                  const quendrel::gfx::Bitmap& mask) {
    return quendrel::gfx::create_icon_from_images(color, mask);
}
