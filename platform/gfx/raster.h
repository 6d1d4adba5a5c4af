#pragma once
// Pixel operations on a view of a bitmap, with the original platform's rules:
// rectangles cover left <= x < right and top <= y < bottom, lines leave out their
// last pixel, and block transfers between overlapping areas behave as if the
// whole source had been read first. Everything is clipped; nothing outside the
// view's clip rectangle (and the bitmap) is ever touched.

#include "platform/core/geometry.h"
#include "platform/core/win_constants.h"
#include "platform/core/win_types.h"
#include "platform/gfx/bitmap.h"

namespace quendrel::gfx {

// Drawing coordinates (0,0) land on `origin` in the bitmap; `clip` is in bitmap
// coordinates and is intersected with the bitmap's bounds on construction.
class Canvas {
public:
    Canvas(Bitmap& bitmap, CPoint origin, CRect clip);
    explicit Canvas(Bitmap& bitmap);

    Bitmap& bitmap() const { return *m_bitmap; }
    CPoint origin() const { return m_origin; }
    const CRect& clip() const { return m_clip; }

private:
    Bitmap* m_bitmap;
    CPoint m_origin;
    CRect m_clip;
};

void fill_rect(const Canvas& canvas, const RECT& rect, Pixel color);
void set_pixel(const Canvas& canvas, int x, int y, Pixel color);
// False when (x, y) lies outside the clip.
bool get_pixel(const Canvas& canvas, int x, int y, Pixel& out);

// A one-pixel line from (x0, y0) towards (x1, y1), the last pixel left out. An
// exact half between two pixels goes to the smaller minor coordinate, as on the
// classic platform. The pixels chosen depend only on the two end points, never
// on the clip, and the cost is that of the visible pixels only, however far away
// the ends lie.
void draw_line(const Canvas& canvas, int x0, int y0, int x1, int y1, Pixel color);

// Ternary raster operation codes as the original platform defines them; the
// truth table is bits 16..23. `pattern` is the current brush's colour.
void bit_blt(const Canvas& dest, int x, int y, int width, int height, const Canvas* source,
             int sourceX, int sourceY, DWORD rop, Pixel pattern);
// Whether the operation reads the source at all.
bool rop_uses_source(DWORD rop);

} // namespace quendrel::gfx
