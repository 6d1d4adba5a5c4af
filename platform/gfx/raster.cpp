#include "platform/gfx/raster.h"

#include "platform/gfx/composite_copy.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace quendrel::gfx {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// Half-open span [lo, hi) in 64 bits, so offsets near the ends of the 32-bit
// range never overflow.
struct Span {
    i64 lo;
    i64 hi;
    bool empty() const { return lo >= hi; }
};

Span intersect(Span a, Span b) {
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

i128 floor_div(i128 n, i128 d) { // d > 0
    i128 q = n / d;
    if ((n % d != 0) && (n < 0)) {
        --q;
    }
    return q;
}
i128 ceil_div(i128 n, i128 d) { // d > 0
    return -floor_div(-n, d);
}

// What every entry point relies on: the clip was cut to the bitmap when the
// canvas was made, and the bitmap has not shrunk under the canvas since.
[[maybe_unused]] bool clip_inside_bitmap(const Canvas& canvas) {
    const CRect& clip = canvas.clip();
    return clip.IsRectEmpty() ||
           (clip.left >= 0 && clip.top >= 0 && clip.right <= canvas.bitmap().width() &&
            clip.bottom <= canvas.bitmap().height());
}

[[maybe_unused]] constexpr const char* kCanvasRule =
    "raster: the canvas's clip lies inside its bitmap";

// Where a line's pixels go: the store, its row stride and the rotation of its
// columns, copied out of the bitmap once per line, since a store through a
// pixel pointer may alias the bitmap's own fields and would force a reload of
// them for every pixel.
struct LineStore {
    const Bitmap* bitmap;
    Pixel* data;
    std::ptrdiff_t stride;
    Bitmap::Wrap wrap;
};

// The incremental stepping of a line from its first visible pixel: `count`
// pixels, the error term `rem` rising by `twoA` per pixel and taking a minor
// step each time it reaches `twoB`.
struct LineStep {
    i64 count;
    int sMajor;
    int sMinor;
    i64 twoA;
    i64 twoB;
    i64 rem;
};

// A line at least as wide as it is high: the column moves every pixel, the row
// only now and then, so the row's start and whether it rotates are found again
// only when the row changes. A horizontal line fills its stored runs.
void draw_shallow(const LineStore& store, LineStep step, i64 x, i64 y, Pixel color) {
    const Bitmap::Wrap& wrap = store.wrap;
    if (step.twoA == 0) {
        const int lo = static_cast<int>(step.sMajor > 0 ? x : x - (step.count - 1));
        const int hi = lo + static_cast<int>(step.count);
        Bitmap::for_each_run(store.data, *store.bitmap, static_cast<int>(y), lo, hi,
                             [color](int, Pixel* run, int n) { std::fill_n(run, n, color); });
        return;
    }
    Pixel* row = store.data + static_cast<std::ptrdiff_t>(y) * store.stride;
    const std::ptrdiff_t rowStep = step.sMinor * store.stride;
    bool rotates = wrap.rotates(static_cast<int>(y));
    for (i64 k = 0; k < step.count; ++k) {
        const int column = static_cast<int>(x);
        row[rotates ? wrap.stored(column) : column] = color;
        x += step.sMajor;
        step.rem += step.twoA;
        if (step.rem >= step.twoB) {
            step.rem -= step.twoB;
            y += step.sMinor;
            row += rowStep;
            rotates = wrap.rotates(static_cast<int>(y));
        }
    }
}

// A line higher than it is wide (a vertical one included): a pointer steps by
// the row stride, and the stored column is found again only when the column
// changes or the rows cross into or out of the rotated block.
void draw_steep(const LineStore& store, LineStep step, i64 y, i64 x, Pixel color) {
    const Bitmap::Wrap& wrap = store.wrap;
    const std::ptrdiff_t rowStep = step.sMajor * store.stride;
    Pixel* row = store.data + static_cast<std::ptrdiff_t>(y) * store.stride;
    // Pixel counts from the start at which the rows enter or leave the block.
    i64 edges[2] = {step.count, step.count};
    if (wrap.active()) {
        const i64 top = wrap.top;
        const i64 bottom = wrap.bottom;
        edges[0] = step.sMajor > 0 ? top - y : y - (bottom - 1);
        edges[1] = step.sMajor > 0 ? bottom - y : y - (top - 1);
    }
    i64 k = 0;
    while (k < step.count) {
        i64 end = step.count;
        for (const i64 edge : edges) {
            if (edge > k && edge < end) {
                end = edge;
            }
        }
        const bool rotates = wrap.rotates(static_cast<int>(y));
        int column = static_cast<int>(x);
        Pixel* at = row + (rotates ? wrap.stored(column) : column);
        // Once the error term reaches twoB the line moves a column over.
        const auto toNextColumnWhenDue = [&] {
            if (step.rem >= step.twoB) {
                step.rem -= step.twoB;
                at -= rotates ? wrap.stored(column) : column;
                column += step.sMinor;
                at += rotates ? wrap.stored(column) : column;
            }
        };
        if (step.twoA == 0) {
            for (i64 i = k; i < end; ++i) {
                *at = color;
                at += rowStep;
            }
        } else if (step.twoB >= 16 * step.twoA) {
            // At least sixteen rows a column: each column's run is counted
            // once (the pixels until the error term reaches twoB) and filled
            // down, rather than the error term tested at every pixel. Shorter
            // runs are cheaper stepped than divided.
            for (i64 i = k; i < end;) {
                const i64 run =
                    std::min((step.twoB - step.rem + step.twoA - 1) / step.twoA, end - i);
                for (i64 j = 0; j < run; ++j) {
                    *at = color;
                    at += rowStep;
                }
                i += run;
                step.rem += run * step.twoA;
                toNextColumnWhenDue();
            }
            x = column;
        } else {
            for (i64 i = k; i < end; ++i) {
                *at = color;
                at += rowStep;
                step.rem += step.twoA;
                toNextColumnWhenDue();
            }
            x = column;
        }
        row += rowStep * (end - k);
        y += step.sMajor * (end - k);
        k = end;
    }
}

} // namespace

Canvas::Canvas(Bitmap& bitmap, CPoint origin, CRect clip) : m_bitmap(&bitmap), m_origin(origin) {
    m_clip.IntersectRect(clip, CRect(0, 0, bitmap.width(), bitmap.height()));
}

Canvas::Canvas(Bitmap& bitmap) : Canvas(bitmap, {0, 0}, {0, 0, bitmap.width(), bitmap.height()}) {}

void fill_rect(const Canvas& canvas, const RECT& rect, Pixel color) {
    QUENDREL_VERIFY(clip_inside_bitmap(canvas), kCanvasRule);
    const CRect& clip = canvas.clip();
    const i64 ox = canvas.origin().x;
    const i64 oy = canvas.origin().y;
    Span xs = intersect({rect.left + ox, rect.right + ox}, {clip.left, clip.right});
    Span ys = intersect({rect.top + oy, rect.bottom + oy}, {clip.top, clip.bottom});
    if (xs.empty() || ys.empty()) {
        return;
    }
    color &= kPixelMask;
    const auto count = static_cast<std::size_t>(xs.hi - xs.lo);
    Bitmap& bmp = canvas.bitmap();
    Pixel* data = bmp.write_data(CRect(static_cast<int>(xs.lo), static_cast<int>(ys.lo),
                                       static_cast<int>(xs.hi), static_cast<int>(ys.hi)));
    const std::size_t stride = static_cast<std::size_t>(bmp.width());
    if (bmp.wrap().active()) {
        for (i64 y = ys.lo; y < ys.hi; ++y) {
            Bitmap::for_each_run(data, bmp, static_cast<int>(y), static_cast<int>(xs.lo),
                                 static_cast<int>(xs.hi),
                                 [&](int, Pixel* run, int n) { std::fill_n(run, n, color); });
        }
        return;
    }
    // The first row is filled pixel by pixel; the others copy it, since the
    // library's block copy moves more bytes per store than a fill loop does.
    Pixel* first = data + static_cast<std::size_t>(ys.lo) * stride + xs.lo;
    std::fill_n(first, count, color);
    for (i64 y = ys.lo + 1; y < ys.hi; ++y) {
        std::memcpy(data + static_cast<std::size_t>(y) * stride + xs.lo, first,
                    count * sizeof(Pixel));
    }
}

void set_pixel(const Canvas& canvas, int x, int y, Pixel color) {
    QUENDREL_VERIFY(clip_inside_bitmap(canvas), kCanvasRule);
    const i64 bx = i64{x} + canvas.origin().x;
    const i64 by = i64{y} + canvas.origin().y;
    const CRect& clip = canvas.clip();
    if (bx >= clip.left && bx < clip.right && by >= clip.top && by < clip.bottom) {
        Bitmap& bmp = canvas.bitmap();
        const int x1 = static_cast<int>(bx);
        const int y1 = static_cast<int>(by);
        bmp.write_data(
            CRect(x1, y1, x1 + 1,
                  y1 + 1))[static_cast<std::size_t>(y1) * bmp.width() + bmp.column(x1, y1)] =
            color & kPixelMask;
    }
}

bool get_pixel(const Canvas& canvas, int x, int y, Pixel& out) {
    QUENDREL_VERIFY(clip_inside_bitmap(canvas), kCanvasRule);
    const i64 bx = i64{x} + canvas.origin().x;
    const i64 by = i64{y} + canvas.origin().y;
    const CRect& clip = canvas.clip();
    if (bx >= clip.left && bx < clip.right && by >= clip.top && by < clip.bottom) {
        const Bitmap& bmp = canvas.bitmap();
        const int x1 = static_cast<int>(bx);
        const int y1 = static_cast<int>(by);
        out = bmp.read_data()[static_cast<std::size_t>(y1) * bmp.width() + bmp.column(x1, y1)];
        return true;
    }
    return false;
}

// The line steps one pixel along its major axis per pixel (x when |dx| >= |dy|).
// Pixel k (0 <= k < n, n = |major delta|) sits at minor offset
//   off(k) = floor((2·k·a + b − 1 + t) / (2·b)),  a = |minor delta|, b = n,
// that is k·a/b rounded to nearest. An exact half is where the classic platform's
// rule depends on the octant: it goes to the smaller minor coordinate (up for
// x-major lines, left for y-major ones), which is towards the start when the
// minor axis runs forwards (t = 0) and away from it when it runs backwards
// (t = 1). Because off(k) is monotonic, the visible range of k follows from the
// clip by division, and only that range is stepped.
void draw_line(const Canvas& canvas, int x0, int y0, int x1, int y1, Pixel color) {
    QUENDREL_VERIFY(clip_inside_bitmap(canvas), kCanvasRule);
    const i64 dx = i64{x1} - x0;
    const i64 dy = i64{y1} - y0;
    if (dx == 0 && dy == 0) {
        return;
    }
    const CRect& clip = canvas.clip();
    if (clip.IsRectEmpty()) {
        return;
    }
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 dMajor = xMajor ? dx : dy;
    const i64 dMinor = xMajor ? dy : dx;
    const i64 b = dMajor < 0 ? -dMajor : dMajor;
    const i64 a = dMinor < 0 ? -dMinor : dMinor;
    const int sMajor = dMajor < 0 ? -1 : 1;
    const int sMinor = dMinor < 0 ? -1 : 1;
    // Added to the rounding numerator: 1 moves exact halves away from the start.
    const i64 tieBias = sMinor < 0 ? 1 : 0;
    // Start and clip in bitmap coordinates.
    const i64 m0 = (xMajor ? i64{x0} : i64{y0}) + (xMajor ? canvas.origin().x : canvas.origin().y);
    const i64 n0 = (xMajor ? i64{y0} : i64{x0}) + (xMajor ? canvas.origin().y : canvas.origin().x);
    const Span majorClip = xMajor ? Span{clip.left, clip.right} : Span{clip.top, clip.bottom};
    const Span minorClip = xMajor ? Span{clip.top, clip.bottom} : Span{clip.left, clip.right};

    // k range from the major axis.
    Span ks{0, b};
    if (sMajor > 0) {
        ks = intersect(ks, {majorClip.lo - m0, majorClip.hi - m0});
    } else {
        ks = intersect(ks, {m0 - majorClip.hi + 1, m0 - majorClip.lo + 1});
    }
    // Offsets allowed by the minor axis, as a half-open range [olo, ohi).
    const Span offs = sMinor > 0 ? Span{minorClip.lo - n0, minorClip.hi - n0}
                                 : Span{n0 - minorClip.hi + 1, n0 - minorClip.lo + 1};
    // Most lines lie wholly inside the clip: then every pixel is visible and
    // the error terms fit in 64 bits, so none of the wide divisions is needed.
    constexpr i64 kNarrow = i64{1} << 30;
    const bool whole =
        ks.lo == 0 && ks.hi == b && offs.lo <= 0 && a < offs.hi && b < kNarrow && a < kNarrow;
    if (!whole && a == 0) {
        if (!(offs.lo <= 0 && 0 < offs.hi)) {
            return;
        }
    } else if (!whole) {
        // Smallest k with off(k) >= v.
        auto firstKReaching = [&](i64 v) -> i128 {
            return ceil_div(i128{2} * b * v - (b - 1 + tieBias), i128{2} * a);
        };
        const i128 kLo = firstKReaching(offs.lo);
        const i128 kHi = firstKReaching(offs.hi); // first k beyond the range
        const i128 lo = std::max<i128>(ks.lo, kLo);
        const i128 hi = std::min<i128>(ks.hi, kHi);
        if (lo >= hi) {
            return;
        }
        ks = {static_cast<i64>(lo), static_cast<i64>(hi)};
    }
    if (ks.empty()) {
        return;
    }

    // Error term at the first visible pixel, then plain incremental stepping.
    const i64 twoB = 2 * b;
    i64 off = 0;
    i64 rem = b - 1 + tieBias; // below 2b, so the first offset is 0
    i64 lastOff = 0;
    if (whole) {
        lastOff = (2 * (b - 1) * a + b - 1 + tieBias) / twoB;
    } else {
        const i128 num = i128{2} * ks.lo * a + b - 1 + tieBias;
        off = static_cast<i64>(floor_div(num, twoB));
        rem = static_cast<i64>(num - i128{off} * twoB);
        lastOff = static_cast<i64>(floor_div(i128{2} * (ks.hi - 1) * a + b - 1 + tieBias, twoB));
    }
    i64 major = m0 + sMajor * ks.lo;
    i64 minor = n0 + sMinor * off;
    color &= kPixelMask;
    // The pixels drawn lie between the first and the last visible one.
    const i64 majorEnd = m0 + sMajor * (ks.hi - 1);
    const i64 minorEnd = n0 + sMinor * lastOff;
    const i64 majorLo = std::min(major, majorEnd);
    const i64 majorHi = std::max(major, majorEnd) + 1;
    const i64 minorLo = std::min(minor, minorEnd);
    const i64 minorHi = std::max(minor, minorEnd) + 1;
    const CRect drawn = xMajor ? CRect(static_cast<int>(majorLo), static_cast<int>(minorLo),
                                       static_cast<int>(majorHi), static_cast<int>(minorHi))
                               : CRect(static_cast<int>(minorLo), static_cast<int>(majorLo),
                                       static_cast<int>(minorHi), static_cast<int>(majorHi));
    Bitmap& bmp = canvas.bitmap();
    Pixel* data = bmp.write_data(drawn);
    QUENDREL_VERIFY(drawn.left >= 0 && drawn.top >= 0 && drawn.right <= bmp.width() &&
                        drawn.bottom <= bmp.height(),
                    "draw_line: the pixels lie inside the bitmap");
    const LineStore store{&bmp, data, static_cast<std::ptrdiff_t>(bmp.width()), bmp.wrap()};
    const LineStep step{ks.hi - ks.lo, sMajor, sMinor, 2 * a, twoB, rem};
    if (xMajor) {
        draw_shallow(store, step, major, minor, color);
    } else {
        draw_steep(store, step, major, minor, color);
    }
}

bool rop_uses_source(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

namespace {

Pixel apply_rop3(unsigned table, Pixel p, Pixel s, Pixel d) {
    Pixel result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (table & (1u << i)) {
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return result & kPixelMask;
}

// One run of a transfer other than a plain copy. `src` may be null for
// operations without a source; when it is not, it never overlaps `dst` (the
// caller buffers same-row overlaps).
void blit_row(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n, DWORD rop,
              Pixel pattern) {
    switch (rop) {
    case SRCPAINT:
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] |= src[i];
        }
        return;
    case SRCAND:
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] &= src[i];
        }
        return;
    case SRCINVERT:
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] ^= src[i];
        }
        return;
    case NOTSRCCOPY:
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] = ~src[i] & kPixelMask;
        }
        return;
    case BLACKNESS:
        std::fill_n(dst, n, Pixel{0});
        return;
    case WHITENESS:
        std::fill_n(dst, n, kPixelMask);
        return;
    case PATCOPY:
        std::fill_n(dst, n, pattern & kPixelMask);
        return;
    case DSTINVERT:
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] = ~dst[i] & kPixelMask;
        }
        return;
    default:
        break;
    }
    const unsigned table = (rop >> 16) & 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = apply_rop3(table, pattern, src ? src[i] : 0, dst[i]);
    }
}

} // namespace

void bit_blt(const Canvas& dest, int x, int y, int width, int height, const Canvas* source,
             int sourceX, int sourceY, DWORD rop, Pixel pattern) {
    QUENDREL_VERIFY(clip_inside_bitmap(dest), kCanvasRule);
    QUENDREL_VERIFY(source == nullptr || clip_inside_bitmap(*source), kCanvasRule);
    if (width <= 0 || height <= 0) {
        return;
    }
    const bool needsSource = rop_uses_source(rop);
    if (needsSource && source == nullptr) {
        return;
    }
    const CRect& dclip = dest.clip();
    const i64 dx0 = i64{x} + dest.origin().x;
    const i64 dy0 = i64{y} + dest.origin().y;
    Span is = intersect({0, width}, {dclip.left - dx0, dclip.right - dx0});
    Span js = intersect({0, height}, {dclip.top - dy0, dclip.bottom - dy0});
    i64 sx0 = 0;
    i64 sy0 = 0;
    if (needsSource) {
        const CRect& sclip = source->clip();
        sx0 = i64{sourceX} + source->origin().x;
        sy0 = i64{sourceY} + source->origin().y;
        is = intersect(is, {sclip.left - sx0, sclip.right - sx0});
        js = intersect(js, {sclip.top - sy0, sclip.bottom - sy0});
    }
    if (is.empty() || js.empty()) {
        return;
    }
    const auto n = static_cast<std::size_t>(is.hi - is.lo);
    Bitmap& dbmp = dest.bitmap();
    const Bitmap* sbmp = needsSource ? &source->bitmap() : nullptr;
    const bool sameBitmap = sbmp == &dbmp;
    const CRect area(static_cast<int>(dx0 + is.lo), static_cast<int>(dy0 + js.lo),
                     static_cast<int>(dx0 + is.hi), static_cast<int>(dy0 + js.hi));
    const i64 shiftX = sx0 - dx0;

    // A scroll of a block within its bitmap moves the block's stored origin;
    // only the columns it opens are copied, from beside the block.
    if (sameBitmap && rop == SRCCOPY && dy0 == sy0 && dbmp.deferrable() && shiftX != 0 &&
        (shiftX < 0 ? -shiftX : shiftX) < static_cast<i64>(n)) {
        const int step = static_cast<int>(shiftX);
        dbmp.rotate_columns(area, step);
        const int openedLeft = step > 0 ? area.right - step : area.left;
        const int fromLeft = step > 0 ? area.right : area.left + step;
        const int count = step > 0 ? step : -step;
        Pixel* data = dbmp.write_data(CRect(openedLeft, area.top, openedLeft + count, area.bottom));
        for (int y = area.top; y < area.bottom; ++y) {
            const Pixel* from = data + static_cast<std::size_t>(y) * dbmp.width() + fromLeft;
            Bitmap::for_each_run(data, dbmp, y, openedLeft, openedLeft + count,
                                 [&](int x, Pixel* run, int k) {
                                     std::memcpy(run, from + (x - openedLeft),
                                                 static_cast<std::size_t>(k) * sizeof(Pixel));
                                 });
        }
        return;
    }

    // A copy or an OR of a whole image of the same size over a whole bitmap is
    // deferred: the copy shares the image's store, the OR is left pending until
    // the result is read.
    const bool wholeOfEqual = needsSource && !sameBitmap && area.left == 0 && area.top == 0 &&
                              area.right == dbmp.width() && area.bottom == dbmp.height() &&
                              sbmp->width() == dbmp.width() && sbmp->height() == dbmp.height() &&
                              sx0 + is.lo == 0 && sy0 + js.lo == 0;
    if (wholeOfEqual && dbmp.deferrable()) {
        if (rop == SRCCOPY) {
            dbmp.share(*sbmp);
            return;
        }
        if (rop == SRCPAINT && dbmp.can_defer_or(*sbmp)) {
            dbmp.defer_or(*sbmp);
            return;
        }
    }

    if (sameBitmap) {
        // Other transfers within one bitmap work on its plain pixels.
        std::as_const(dbmp).pixels();
    }
    if (sbmp != nullptr && sbmp->pending() && rop == SRCCOPY && !dbmp.pending() &&
        !dbmp.wrap().active()) {
        // A window brought up to date from a composition: only what changed
        // since the window last received it is composed again.
        copy_composite(dbmp, area, *sbmp,
                       CPoint(static_cast<int>(sx0 + is.lo), static_cast<int>(sy0 + js.lo)));
        return;
    }
    thread_local std::vector<Pixel> rowBuffer;
    Pixel* ddata = dbmp.write_data(area);
    const std::size_t dstride = static_cast<std::size_t>(dbmp.width());
    if (sbmp != nullptr && (sbmp->pending() || sbmp->wrap().active() || dbmp.wrap().active())) {
        // Runs of stored columns on either side; a pending source is evaluated
        // row by row straight into the destination.
        const bool pendingSource = sbmp->pending();
        const Pixel* sdata = pendingSource ? nullptr : sbmp->read_data();
        const int dxl = area.left;
        const int sxl = static_cast<int>(sx0 + is.lo);
        for (i64 j = js.lo; j < js.hi; ++j) {
            const int dy = static_cast<int>(dy0 + j);
            const int sy = static_cast<int>(sy0 + j);
            if (pendingSource && rop != SRCCOPY) {
                rowBuffer.resize(n);
                sbmp->read_row(sy, sxl, sxl + static_cast<int>(n), rowBuffer.data());
            }
            Bitmap::for_each_run(ddata, dbmp, dy, dxl, area.right, [&](int x, Pixel* run, int k) {
                const int sx = sxl + (x - dxl);
                if (pendingSource) {
                    if (rop == SRCCOPY) {
                        sbmp->read_row(sy, sx, sx + k, run);
                    } else {
                        blit_row(run, rowBuffer.data() + (x - dxl), static_cast<std::size_t>(k),
                                 rop, pattern);
                    }
                    return;
                }
                Bitmap::for_each_run(sdata, *sbmp, sy, sx, sx + k,
                                     [&](int fromX, const Pixel* from, int m) {
                                         Pixel* to = run + (fromX - sx);
                                         const auto count = static_cast<std::size_t>(m);
                                         if (rop == SRCCOPY) {
                                             std::memcpy(to, from, count * sizeof(Pixel));
                                         } else {
                                             blit_row(to, from, count, rop, pattern);
                                         }
                                     });
            });
        }
        return;
    }
    if (sbmp == nullptr && dbmp.wrap().active()) {
        for (i64 j = js.lo; j < js.hi; ++j) {
            Bitmap::for_each_run(ddata, dbmp, static_cast<int>(dy0 + j), area.left, area.right,
                                 [&](int, Pixel* run, int k) {
                                     blit_row(run, nullptr, static_cast<std::size_t>(k), rop,
                                              pattern);
                                 });
        }
        return;
    }

    const Pixel* sdata = sbmp != nullptr ? sbmp->read_data() : nullptr;
    const std::size_t sstride = sbmp != nullptr ? static_cast<std::size_t>(sbmp->width()) : 0;
    // Rows run against the direction of the move when source and destination
    // share a bitmap, so no source row is overwritten before it is read.
    const bool bottomUp = sameBitmap && dy0 > sy0;
    const bool sameRowOverlap = sameBitmap && dy0 == sy0 && rop != SRCCOPY;
    // Whole rows of two different bitmaps of the transfer's width lie end to
    // end in memory, so they go as one run.
    if (needsSource && !sameBitmap && n == dstride && n == sstride) {
        Pixel* dst = ddata + static_cast<std::size_t>(dy0 + js.lo) * dstride;
        const Pixel* src = sdata + static_cast<std::size_t>(sy0 + js.lo) * sstride;
        const auto total = n * static_cast<std::size_t>(js.hi - js.lo);
        if (rop == SRCCOPY) {
            std::memcpy(dst, src, total * sizeof(Pixel));
        } else {
            blit_row(dst, src, total, rop, pattern);
        }
        return;
    }
    for (i64 step = 0; step < js.hi - js.lo; ++step) {
        const i64 j = bottomUp ? js.hi - 1 - step : js.lo + step;
        Pixel* dst = ddata + static_cast<std::size_t>(dy0 + j) * dstride + (dx0 + is.lo);
        const Pixel* src = nullptr;
        if (needsSource) {
            src = sdata + static_cast<std::size_t>(sy0 + j) * sstride + (sx0 + is.lo);
            if (sameRowOverlap) {
                rowBuffer.assign(src, src + n);
                src = rowBuffer.data();
            }
        }
        if (rop == SRCCOPY) {
            std::memmove(dst, src, n * sizeof(Pixel));
        } else {
            blit_row(dst, src, n, rop, pattern);
        }
    }
}

} // namespace quendrel::gfx
