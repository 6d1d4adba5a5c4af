// Drawing and text through surface handles.

#include "platform/core/debug_channel.h"
#include "platform/gfx/objects.h"
#include "platform/gfx/text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace quendrel::gfx {
namespace {

// Wide pens repeat the one-pixel line across the minor axis; styled pens draw
// solid. `canvas` is the surface's own, made once by a call that draws many lines.
void stroke(const SurfaceObject& surface, const Canvas& canvas, int x0, int y0, int x1, int y1) {
    // The pen is dereferenced without a test, so a surface must have one selected before any line
    // is drawn; select_defaults sees to that for memory surfaces.
    const PenObject& pen = *surface.pen;
    if (pen.style == PS_NULL) {
        return;
    }
    // A pen of width 0 draws as one pixel, and CreatePen stores negative widths as 0, so they end
    // up here too.
    const int width = std::max(pen.width, 1);
    if (width == 1) {
        draw_line(canvas, x0, y0, x1, y1, pen.color);
        return;
    }
    // The differences are taken in 64 bits because two int coordinates far apart, such as
    // -2000000000 and 2000000000, differ by more than an int holds.
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    // A line that runs at least as far across as down is thickened vertically, any other
    // horizontally. An exact diagonal counts as x-major.
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // The offsets give exactly width copies, and an even width puts the extra one on the positive
    // side: width 3 runs from -1 to 1, width 4 from -1 to 2, width 2 from 0 to 1.
    for (int o = -(width - 1) / 2; o <= width / 2; ++o) {
        if (xMajor) {
            draw_line(canvas, x0, core::saturate(std::int64_t{y0} + o), x1,
                      core::saturate(std::int64_t{y1} + o), pen.color);
        } else {
            draw_line(canvas, core::saturate(std::int64_t{x0} + o), y0,
                      core::saturate(std::int64_t{x1} + o), y1, pen.color);
        }
    }
}

// Gathers the text settings of the surface and of its selected font into one value for draw_text.
// It is built anew for each TextOutA, so a changed colour, mode or font takes effect with the next
// call.
TextStyle text_style(const SurfaceObject& surface) {
    TextStyle style;
    style.align = surface.textAlign;
    style.textColor = surface.textColor;
    style.backColor = surface.backColor;
    style.opaque = surface.backMode != TRANSPARENT;
    style.escapement = surface.font->escapement;
    style.underline = surface.font->underline;
    style.strikeOut = surface.font->strikeOut;
    return style;
}

// Decodes the caller's bytes into storage and returns a view of it, so storage must outlive the
// view and stay unchanged while it is used. Null text or a length of zero or less gives an empty
// view; without that test a negative length would turn into a huge size_t.
std::u32string_view checked_text(LPCSTR text, int length, std::u32string& storage) {
    if (text == nullptr || length <= 0) {
        return {};
    }
    storage = decode_text(std::string_view(text, static_cast<std::size_t>(length)));
    return storage;
}

} // namespace
} // namespace quendrel::gfx

using namespace quendrel::gfx;

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
    auto surface = find_surface(dc);
    auto brush = find_as<BrushObject>(brushHandle, ObjectKind::Brush);
    if (!surface || !brush || rect == nullptr) {
        return 0;
    }
    // A hollow brush paints nothing, yet the call still counts as a success and returns 1.
    if (!brush->hollow) {
        fill_rect(surface->canvas(), *rect, brush->color);
    }
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto surface = find_surface(dc);
    if (!surface) {
        return FALSE;
    }
    // Corners may come in any order. Sorting them first lets the code below take left and top as
    // the smaller values: (10, 10, 0, 0) is drawn as (0, 0, 10, 10).
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    const Canvas canvas = surface->canvas();
    const bool outlined = surface->pen->style != PS_NULL;
    // The fill goes first and the outline over it. For (0, 0, 10, 10) the inner rectangle is (1,
    // 1, 9, 9) with an outline and (0, 0, 9, 9) without one. It leaves out one pixel per side
    // whatever the pen width, so a wider outline covers part of the fill.
    if (!surface->brush->hollow) {
        // Without an outline the filled area is one pixel smaller on the right
        // and bottom, as on the original platform.
        const RECT inner = outlined ? RECT{left + 1, top + 1, right - 1, bottom - 1}
                                    : RECT{left, top, right - 1, bottom - 1};
        fill_rect(canvas, inner, surface->brush->color);
    }
    // With no width or height there is no outline to draw, but the call still returns TRUE.
    if (outlined && right > left && bottom > top) {
        const Pixel c = surface->pen->color;
        const int w = std::max(surface->pen->width, 1);
        // The outline is four filled strips that grow inward from the edges, so a wide pen stays
        // within the given bounds as long as it is no wider than the rectangle. With (0, 0, 10,
        // 10) and width 3 the top strip covers rows 0 to 2 and the bottom one rows 7 to 9.
        fill_rect(canvas, {left, top, right, top + w}, c);
        fill_rect(canvas, {left, bottom - w, right, bottom}, c);
        fill_rect(canvas, {left, top, left + w, bottom}, c);
        fill_rect(canvas, {right - w, top, right, bottom}, c);
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    auto surface = find_surface(dc);
    if (!surface) {
        return CLR_INVALID;
    }
    const Canvas canvas = surface->canvas();
    Pixel ignored = 0;
    // The read only tests whether the canvas has a pixel at this point. If not, nothing is written
    // and the caller gets CLR_INVALID.
    if (!get_pixel(canvas, x, y, ignored)) {
        return CLR_INVALID;
    }
    set_pixel(canvas, x, y, pixel_from_colorref(color));
    // Returns the requested colour without its top byte, not a value read back from the surface.
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto surface = find_surface(dc);
    Pixel p = 0;
    // A missing surface and a point that get_pixel refuses both give CLR_INVALID, so a caller
    // can't tell them apart.
    if (!surface || !get_pixel(surface->canvas(), x, y, p)) {
        return CLR_INVALID;
    }
    return colorref_from_pixel(p);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    auto surface = find_surface(dc);
    if (!surface) {
        return FALSE;
    }
    // The old position is handed out before it is overwritten. A null pointer means the caller
    // doesn't want it.
    if (previous != nullptr) {
        *previous = surface->position;
    }
    surface->position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    auto surface = find_surface(dc);
    if (!surface || position == nullptr) {
        return FALSE;
    }
    *position = surface->position;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    auto surface = find_surface(dc);
    if (!surface) {
        return FALSE;
    }
    stroke(*surface, surface->canvas(), surface->position.x, surface->position.y, x, y);
    // The position moves to the end point even when a null pen drew nothing, so a chain of LineTo
    // calls keeps its shape whatever the pen.
    surface->position = {x, y};
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
    auto surface = find_surface(dc);
    if (!surface || points == nullptr || counts == nullptr) {
        return FALSE;
    }
    // A polyline of fewer than two points is refused before anything is drawn.
    for (DWORD i = 0; i < polylines; ++i) {
        if (counts[i] < 2) {
            return FALSE;
        }
    }
    // Made once for all the lines, since stroke takes the canvas as an argument and the surface
    // doesn't change during the call.
    const Canvas canvas = surface->canvas();
    const POINT* at = points;
    for (DWORD i = 0; i < polylines; ++i) {
        for (DWORD k = 1; k < counts[i]; ++k) {
            stroke(*surface, canvas, at[k - 1].x, at[k - 1].y, at[k].x, at[k].y);
        }
        // Steps over all the points of this polyline, so no line joins it to the next. With counts
        // 3 and 2 the lines are 0-1, 1-2 and then 3-4. The caller must supply as many points as
        // the counts add up to.
        at += counts[i];
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    auto target = find_surface(dest);
    if (!target) {
        return FALSE;
    }
    const SurfaceObject* from = nullptr;
    // The source handle is looked up only when the raster operation reads it, so a pure fill or
    // inversion works with a null source. When it is needed, a source that isn't found fails the
    // call before anything is drawn.
    if (rop_uses_source(rop)) {
        from = find_surface(source);
        if (!from) {
            return FALSE;
        }
    }
    const Canvas destCanvas = target->canvas();
    if (from != nullptr) {
        const Canvas sourceCanvas = from->canvas();
        bit_blt(destCanvas, x, y, width, height, &sourceCanvas, sourceX, sourceY, rop,
                target->brush->color);
    } else {
        bit_blt(destCanvas, x, y, width, height, nullptr, 0, 0, rop, target->brush->color);
    }
    return TRUE;
}

UINT SetTextAlign(HDC dc, UINT align) {
    auto surface = find_surface(dc);
    if (!surface) {
        // Zero can't signal failure here because it is a valid alignment (left and top), hence
        // GDI_ERROR.
        return static_cast<UINT>(GDI_ERROR);
    }
    // The flag is logged but still stored, so GetTextAlign reports it back unchanged.
    if ((align & TA_UPDATECP) != 0) {
        QUENDREL_DEBUG_LOG(Gdi, "TA_UPDATECP ignored: text is drawn at the point given");
    }
    return std::exchange(surface->textAlign, align);
}

UINT GetTextAlign(HDC dc) {
    auto surface = find_surface(dc);
    return surface ? surface->textAlign : static_cast<UINT>(GDI_ERROR);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    auto surface = find_surface(dc);
    if (!surface) {
        return CLR_INVALID;
    }
    // Colours are held as Pixel values, ready for drawing, so the new one is converted on the way
    // in and the replaced one on the way out.
    return colorref_from_pixel(std::exchange(surface->textColor, pixel_from_colorref(color)));
}

COLORREF GetTextColor(HDC dc) {
    auto surface = find_surface(dc);
    return surface ? colorref_from_pixel(surface->textColor) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    auto surface = find_surface(dc);
    if (!surface) {
        return CLR_INVALID;
    }
    // The colour is stored whatever the background mode, so it is already in place when the mode
    // changes to OPAQUE.
    return colorref_from_pixel(std::exchange(surface->backColor, pixel_from_colorref(color)));
}

COLORREF GetBkColor(HDC dc) {
    auto surface = find_surface(dc);
    return surface ? colorref_from_pixel(surface->backColor) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    auto surface = find_surface(dc);
    // Other modes are refused and the old one stays, which lets text_style treat anything but
    // TRANSPARENT as opaque. Zero is free to mean failure because neither mode has that value.
    if (!surface || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(surface->backMode, mode);
}

int GetBkMode(HDC dc) {
    auto surface = find_surface(dc);
    return surface ? surface->backMode : 0;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    auto surface = find_surface(dc);
    if (!surface) {
        return FALSE;
    }
    std::u32string storage;
    const std::u32string_view chars = checked_text(text, length, storage);
    // The font pointer is null when no face was resolved; nothing is drawn then, but the call
    // still returns TRUE, as it does for empty text.
    draw_text(surface->canvas(), x, y, chars, surface->font->font.get(), text_style(*surface));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    auto surface = find_surface(dc);
    if (!surface || size == nullptr) {
        return FALSE;
    }
    std::u32string storage;
    const std::u32string_view chars = checked_text(text, length, storage);
    size->cx = text_width(surface->font->font.get(), chars);
    // The height is the font's cell height, whatever the text. It comes from the stored metrics,
    // which make_font fills in even without a face. Escapement plays no part, so the extent is
    // measured along the unrotated text.
    size->cy = surface->font->metrics.height;
    return TRUE;
}

// Only the family bits of the requested pitch and family survive; the pitch bit comes from the
// face. A request of FIXED_PITCH | FF_MODERN (0x31) is reported as 0x36 if the face really is
// fixed pitch and as 0x37 if not.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
    auto surface = find_surface(dc);
    if (!surface || out == nullptr) {
        return FALSE;
    }
    const FontObject& font = *surface->font;
    const FontMetrics& m = font.metrics;
    // Fields not set below, such as the overhang, the digitized aspect and the first and last
    // characters, keep the defaults of the struct.
    TEXTMETRICA tm;
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // A weight the program asked for is reported even if the face found has another: a request of
    // 700 met by a face of 400 reports 700. The face's own weight is used only when the request
    // left it open.
    tm.tmWeight = font.request.weight > 0 ? font.request.weight : m.weight;
    tm.tmItalic = font.request.italic ? 1 : 0;
    tm.tmUnderlined = font.underline ? 1 : 0;
    tm.tmStruckOut = font.strikeOut ? 1 : 0;
    // The "fixed pitch" bit is set for variable-pitch fonts: the original
    // platform's naming is inverted and programs rely on the bit's meaning.
    tm.tmPitchAndFamily = static_cast<BYTE>((font.request.pitchAndFamily & 0xF0) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = font.charSet;
    *out = tm;
    return TRUE;
}
