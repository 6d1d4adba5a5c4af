// Creating, selecting and deleting drawing objects.

#include "platform/core/debug_channel.h"
#include "platform/core/thread_rule.h"
#include "platform/gfx/gfx_state.h"
#include "platform/gfx/objects.h"
#include "platform/gfx/text.h"

#include "platform/core/last_error.h"

#include <cstring>
#include <map>
#include <new>

namespace quendrel::gfx {
namespace {

// Takes ownership of a newly created object, marks it as stock and enters it in the handle table.
// The mark makes DeleteObject leave it alone, and registration gives it the handle that
// GetStockObject hands out.
template <class T> std::shared_ptr<T> make_stock(T* raw) {
    std::shared_ptr<T> object(raw);
    object->mark_stock();
    register_object(object);
    return object;
}

std::shared_ptr<PenObject> stock_pen(Pixel color, int style) {
    auto* pen = new PenObject;
    pen->color = color;
    pen->style = style;
    return make_stock(pen);
}

std::shared_ptr<BrushObject> stock_brush(Pixel color, bool hollow) {
    auto* brush = new BrushObject;
    brush->color = color;
    brush->hollow = hollow;
    return make_stock(brush);
}

// Shared by CreateFontA and the stock fonts. The object is made even when no face is found: its
// face is then null and its metrics come from fallback_metrics, so measuring code can read the
// metrics without testing for a face. Registering it is left to the caller.
std::shared_ptr<FontObject> make_font(const FontRequest& request) {
    auto font = std::make_shared<FontObject>();
    font->request = request;
    font->font = resolve_font(request);
    font->metrics = font->font ? font->font->metrics() : fallback_metrics(request);
    return font;
}

std::shared_ptr<FontObject> stock_font(int height, int weight, BYTE pitchAndFamily,
                                       const char* face) {
    FontRequest request;
    request.height = height;
    request.weight = weight;
    request.pitchAndFamily = pitchAndFamily;
    request.face = face;
    auto font = make_font(request);
    // Done here rather than through make_stock because make_font already returns a shared object.
    font->mark_stock();
    register_object(font);
    return font;
}

std::shared_ptr<BitmapObject> bitmap_object(std::shared_ptr<Bitmap> pixels) {
    auto bmp = std::make_shared<BitmapObject>();
    bmp->pixels = std::move(pixels);
    return bmp;
}

} // namespace

SurfaceObject::~SurfaceObject() {
    // Gives up the surface's claim on its bitmap, so that the bitmap can be selected into another
    // surface. A surface that isn't a memory surface may have no bitmap.
    if (bitmap) {
        --bitmap->selections;
    }
}

// Swaps the selected bitmap and keeps the selection counts right; SelectObject relies on them to
// refuse a bitmap already in use elsewhere. The new bitmap must not be null. Holding it by shared
// pointer keeps it and its pixels alive if its handle is deleted meanwhile.
void SurfaceObject::select_bitmap(std::shared_ptr<BitmapObject> bmp) {
    if (bitmap) {
        --bitmap->selections;
    }
    bitmap = std::move(bmp);
    ++bitmap->selections;
    // Drawing goes to the bitmap's own pixels, not to a copy. Origin and clip are reset with it,
    // because values left from a bitmap of another size wouldn't fit: a 20 × 10 bitmap gets the
    // clip (0, 0, 20, 10).
    target = bitmap->pixels;
    origin = {0, 0};
    clip = CRect(0, 0, target->width(), target->height());
}

std::shared_ptr<GdiObject> stock_object(int index) {
    // Made on first use and kept for the platform's life.
    auto& stock = gfx_state().stock;
    // The cache is keyed by index, so asking again gives the same object and handle. Indices that
    // share a case below, such as ANSI_VAR_FONT and DEFAULT_GUI_FONT, still get an object each.
    auto it = stock.find(index);
    if (it != stock.end()) {
        return it->second;
    }
    std::shared_ptr<GdiObject> object;
    switch (index) {
    case WHITE_BRUSH:
        object = stock_brush(0xFFFFFF, false);
        break;
    case LTGRAY_BRUSH:
        object = stock_brush(0xC0C0C0, false);
        break;
    case GRAY_BRUSH:
        object = stock_brush(0x808080, false);
        break;
    case DKGRAY_BRUSH:
        object = stock_brush(0x404040, false);
        break;
    case BLACK_BRUSH:
        object = stock_brush(0x000000, false);
        break;
    case NULL_BRUSH:
        // The hollow flag is what makes this a null brush: FillRect and Rectangle test it and skip
        // the fill, so the colour 0 isn't painted as black.
        object = stock_brush(0, true);
        break;
    case WHITE_PEN:
        object = stock_pen(0xFFFFFF, PS_SOLID);
        break;
    case BLACK_PEN:
        object = stock_pen(0x000000, PS_SOLID);
        break;
    case NULL_PEN:
        object = stock_pen(0, PS_NULL);
        break;
    case SYSTEM_FONT:
        object = stock_font(16, FW_BOLD, FF_SWISS, "Liberation Sans");
        break;
    case DEVICE_DEFAULT_FONT:
        object = stock_font(16, FW_NORMAL, FF_SWISS, "Liberation Sans");
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        // The negative height asks for an em of 11 pixels, whereas the positive 16 of the other
        // stock fonts is the height of the whole character cell.
        object = stock_font(-11, FW_NORMAL, FF_SWISS, "Liberation Sans");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        object = stock_font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Liberation Mono");
        break;
    default:
        // An unknown index returns before the emplace, so no null entry gets into the cache.
        return nullptr;
    }
    stock.emplace(index, object);
    return object;
}

// Makes the shared 1×1 bitmap on first use. It stands in wherever a bitmap is needed but none was
// given: in a new memory surface, and for a compatible bitmap of zero or negative size.
std::shared_ptr<BitmapObject> stock_bitmap() {
    auto& bmp = gfx_state().stockBitmap;
    if (!bmp) {
        bmp = bitmap_object(std::make_shared<Bitmap>(1, 1, 0));
        bmp->mark_stock();
        register_object(bmp);
    }
    return bmp;
}

void select_defaults(SurfaceObject& surface) {
    GfxState& t = gfx_state();
    // The three defaults are filled in together, so testing the pen is enough. They come from
    // stock_object and are therefore the same objects, with the same handles, that GetStockObject
    // returns. The casts hold because each index fixes the kind of object.
    if (!t.defaultPen) {
        t.defaultPen = std::static_pointer_cast<PenObject>(stock_object(BLACK_PEN));
        t.defaultBrush = std::static_pointer_cast<BrushObject>(stock_object(WHITE_BRUSH));
        t.defaultFont = std::static_pointer_cast<FontObject>(stock_object(SYSTEM_FONT));
    }
    surface.pen = t.defaultPen;
    surface.brush = t.defaultBrush;
    surface.font = t.defaultFont;
}

// Shares the caller's pixels instead of copying them, so whatever is later drawn through either
// side shows in both. Null pixels give a null handle.
HBITMAP create_bitmap(std::shared_ptr<Bitmap> pixels) {
    if (!pixels) {
        return nullptr;
    }
    return to_handle<HBITMAP>(register_object(bitmap_object(std::move(pixels))));
}

HBITMAP create_bitmap(const Bitmap& pixels) {
    // The copy separates the new object from the caller's image. The shared pointer picks the
    // other overload, which does the registering.
    return create_bitmap(std::make_shared<Bitmap>(pixels));
}

std::shared_ptr<const Bitmap> bitmap_of(HBITMAP bitmap) {
    auto bmp = find_as<BitmapObject>(bitmap, ObjectKind::Bitmap);
    // The caller gets a share of the pixels, which stay valid even if the handle is deleted
    // afterwards. They aren't a snapshot: later drawing into the bitmap shows through.
    return bmp ? bmp->pixels : nullptr;
}

std::shared_ptr<const Bitmap> bitmap_of(HDC dc) {
    auto surface = find_surface(dc);
    return surface ? surface->target : nullptr;
}

} // namespace quendrel::gfx

using namespace quendrel::gfx;

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style >= PS_DASH && style <= PS_DASHDOTDOT) {
        QUENDREL_DEBUG_LOG(Gdi, "dashed pen (style %d) drawn solid", style);
    }
    auto pen = std::make_shared<PenObject>();
    pen->style = style;
    // A negative width becomes 0, which stroke and Rectangle both draw as one pixel.
    pen->width = width < 0 ? 0 : width;
    pen->color = pixel_from_colorref(color);
    return to_handle<HPEN>(register_object(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<BrushObject>();
    brush->color = pixel_from_colorref(color);
    return to_handle<HBRUSH>(register_object(brush));
}

HFONT CreateFontA(int height, int width, int escapement, int /*orientation*/, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD /*outPrecision*/, DWORD /*clipPrecision*/, DWORD /*quality*/,
                  DWORD pitchAndFamily, LPCSTR faceName) {
    FontRequest request;
    request.height = height;
    request.width = width;
    request.weight = weight;
    request.italic = italic != 0;
    request.pitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A std::string can't be built from a null pointer, so a missing face name becomes an empty
    // one.
    request.face = faceName ? faceName : "";
    auto font = make_font(request);
    // Escapement, underline and strike-out aren't part of the FontRequest and don't affect which
    // face is resolved. They are set on the object afterwards and reach draw_text through
    // text_style.
    font->escapement = escapement;
    // Escapement is in tenths of a degree, so 900 is a quarter turn. 1800 passes silently, while
    // 450 is logged. The object keeps the value as given.
    if (escapement % 900 != 0) {
        QUENDREL_DEBUG_LOG(Gdi, "escapement %d rounded to %d quarter turn(s)", escapement,
                           quarter_turns(escapement));
    }
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    font->charSet = static_cast<BYTE>(charSet);
    return to_handle<HFONT>(register_object(font));
}

HBITMAP CreateCompatibleBitmap(HDC /*reference*/, int width, int height) {
    if (width <= 0 || height <= 0) {
        // The caller may treat this handle like any other: DeleteObject reports success for it but
        // leaves the stock bitmap in place.
        return to_handle<HBITMAP>(stock_bitmap()->handle());
    }
    // The size is checked before anything is allocated, so an excessive request fails with a last
    // error instead of being attempted.
    if (!fits_bitmap_cap(width, height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Its pixels are undefined until drawn, as callers of a compatible bitmap
    // expect: most are drawn over whole at once (a paint's composing image).
    try {
        auto pixels = std::make_shared<Bitmap>(width, height, Bitmap::Uninitialized{});
        pixels->set_deferrable(true);
        return create_bitmap(std::move(pixels));
    } catch (const std::bad_alloc&) {
        // A failed allocation is turned into a null handle and a last error, since callers of this
        // interface expect return values, not exceptions.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // An unsupported format or an empty size gives null without setting the last error, unlike the
    // size cap and a failed allocation below.
    if (planes != 1 || bitsPerPixel != 32 || width <= 0 || height <= 0) {
        return nullptr;
    }
    if (!fits_bitmap_cap(width, height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::shared_ptr<Bitmap> pixels;
    try {
        // The pixels start as zero, so a bitmap created without bits is black, in contrast to
        // CreateCompatibleBitmap.
        pixels = std::make_shared<Bitmap>(width, height, 0);
        pixels->set_deferrable(true);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bits != nullptr) {
        // One copy is enough because rows of 32-bit pixels need no padding: 3 × 2 pixels are 24
        // bytes in a row. The caller's buffer must hold the whole image, as its size can't be
        // checked here.
        std::memcpy(pixels->pixels().data(), bits, pixels->pixels().size() * sizeof(Pixel));
        for (Pixel& p : pixels->pixels()) {
            // The caller's values may carry something in the byte above the colour, so each pixel
            // is cut down to its colour bits.
            p &= kPixelMask;
        }
    }
    return create_bitmap(std::move(pixels));
}

HGDIOBJ GetStockObject(int index) {
    // On any other thread the call returns null before it touches the stock cache, which is filled
    // on demand without a lock.
    QUENDREL_UI_THREAD_OR_RETURN("GetStockObject", nullptr);
    auto object = stock_object(index);
    return object ? to_handle<HGDIOBJ>(object->handle()) : nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
    const GdiObject* object = find_object_in_use(handle);
    // Surfaces and icons have their own calls, DeleteDC and DestroyIcon, and are refused here.
    if (!object || object->kind() == ObjectKind::Surface || object->kind() == ObjectKind::Icon) {
        return FALSE;
    }
    // Deleting a stock object reports success but does nothing, so programs may delete whatever
    // handle they hold.
    if (object->is_stock()) {
        return TRUE;
    }
    // Only the table's hold on the object ends here. A surface that has it selected holds its own
    // share and goes on drawing with it.
    return remove_object(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    const GdiObject* object = find_object_in_use(handle);
    if (!object) {
        return 0;
    }
    switch (object->kind()) {
    case ObjectKind::Pen:
        return OBJ_PEN;
    case ObjectKind::Brush:
        return OBJ_BRUSH;
    case ObjectKind::Font:
        return OBJ_FONT;
    case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    case ObjectKind::Surface:
        // The kind was just checked, so the cast is valid. The memory flag then tells a memory
        // surface from a target surface.
        return static_cast<const SurfaceObject*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    // Icons have no type code here, so an existing icon gives 0, the same answer as an unknown
    // handle.
    case ObjectKind::Icon:
        return 0;
    }
    return 0;
}

int GetObjectA(HGDIOBJ handle, int size, void* out) {
    auto bmp = find_as<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bmp) {
        return 0;
    }
    // With a null buffer the call answers how many bytes are needed, so a program can ask first
    // and fetch afterwards.
    if (out == nullptr) {
        return static_cast<int>(sizeof(BITMAP));
    }
    // A buffer that is too small gets nothing at all, not a truncated struct.
    if (size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP info;
    info.bmWidth = bmp->pixels->width();
    info.bmHeight = bmp->pixels->height();
    // Four bytes per pixel and no padding: a width of 640 gives 2560. The bits pointer stays null,
    // so programs can't reach the pixels through this struct.
    info.bmWidthBytes = info.bmWidth * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    std::memcpy(out, &info, sizeof info);
    return static_cast<int>(sizeof(BITMAP));
}

HDC CreateCompatibleDC(HDC /*reference*/) {
    auto surface = std::make_shared<SurfaceObject>();
    surface->memory = true;
    // Pen, brush, font and bitmap are all in place before the handle is given out, because the
    // drawing functions use them without testing for null.
    select_defaults(*surface);
    surface->select_bitmap(stock_bitmap());
    return to_handle<HDC>(register_object(surface));
}

BOOL DeleteDC(HDC dc) {
    // Makes sure the handle is a surface; without this test a pen or font handle passed here could
    // be removed. Once the surface itself is destroyed, its destructor releases the selected
    // bitmap.
    if (!find_surface(dc)) {
        return FALSE;
    }
    return remove_object(dc) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    auto surface = find_surface(dc);
    auto object = find_object(handle);
    if (!surface || !object) {
        return nullptr;
    }
    void* previous = nullptr;
    switch (object->kind()) {
    case ObjectKind::Pen:
        // The old handle is read before the assignment, which may drop the last reference to the
        // old pen. The brush and font cases follow the same order.
        previous = surface->pen->handle();
        surface->pen = std::static_pointer_cast<PenObject>(std::move(object));
        break;
    case ObjectKind::Brush:
        previous = surface->brush->handle();
        surface->brush = std::static_pointer_cast<BrushObject>(std::move(object));
        break;
    case ObjectKind::Font:
        previous = surface->font->handle();
        surface->font = std::static_pointer_cast<FontObject>(std::move(object));
        break;
    case ObjectKind::Bitmap: {
        auto bmp = std::static_pointer_cast<BitmapObject>(std::move(object));
        // Only a memory surface can change its bitmap; a target surface draws to a target of its
        // own.
        if (!surface->memory) {
            return nullptr;
        }
        // Must come before the selection test below: the bitmap already counts this surface as a
        // selection and would otherwise be refused.
        if (bmp == surface->bitmap) {
            return handle;
        }
        // As on the original platform, a bitmap is selected into one surface
        // at a time; only the stock bitmap is shared.
        if (!bmp->is_stock() && bmp->selections > 0) {
            return nullptr;
        }
        // A memory surface has had a bitmap since CreateCompatibleDC, so there is one to hand
        // back. select_bitmap then lowers the old one's count, which frees it for another surface.
        previous = surface->bitmap->handle();
        surface->select_bitmap(std::move(bmp));
        break;
    }
    // Surfaces and icons can't be selected.
    default:
        return nullptr;
    }
    return to_handle<HGDIOBJ>(previous);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
    auto surface = find_surface(dc);
    if (!surface) {
        return nullptr;
    }
    switch (kind) {
    case OBJ_PEN:
        return to_handle<HGDIOBJ>(surface->pen->handle());
    case OBJ_BRUSH:
        return to_handle<HGDIOBJ>(surface->brush->handle());
    case OBJ_FONT:
        return to_handle<HGDIOBJ>(surface->font->handle());
    case OBJ_BITMAP:
        // The bitmap alone is tested for null, because a surface that isn't a memory surface need
        // not have one.
        return surface->bitmap ? to_handle<HGDIOBJ>(surface->bitmap->handle()) : nullptr;
    default:
        return nullptr;
    }
}
