#pragma once
// The objects behind drawing handles, and the handle table that reaches them
// (its storage, GfxState, belongs to the platform). Internal to the drawing
// room: other rooms go through gdi.h and target_dc.h.

#include "platform/core/geometry.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/raster.h"

#include <memory>

namespace quendrel::gfx {

class GdiObject {
public:
    explicit GdiObject(ObjectKind kind);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind kind() const { return m_kind; }
    bool is_stock() const { return m_stock; }
    // Stock objects are not counted as live and are never deleted.
    void mark_stock();
    void* handle() const { return m_handle; }
    void set_handle(void* handle) { m_handle = handle; }

private:
    ObjectKind m_kind;
    bool m_stock = false;
    void* m_handle = nullptr;
};

struct PenObject final : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 0;
    Pixel color = 0;
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    bool hollow = false;
    Pixel color = kPixelMask;
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    FontRequest request;
    int escapement = 0;
    bool underline = false;
    bool strikeOut = false;
    BYTE charSet = 0;
    std::shared_ptr<SizedFont> font; // null when no font file exists
    FontMetrics metrics;
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    std::shared_ptr<Bitmap> pixels;
    int selections = 0; // surfaces it is selected into
};

struct IconObject final : GdiObject {
    IconObject() : GdiObject(ObjectKind::Icon) {}
    Bitmap color;
    Bitmap mask;
};

struct SurfaceObject final : GdiObject {
    SurfaceObject() : GdiObject(ObjectKind::Surface) {}
    ~SurfaceObject() override;

    // A memory surface draws into its selected bitmap; a target surface into
    // part of a bitmap someone else owns.
    bool memory = true;
    std::shared_ptr<Bitmap> target;
    CPoint origin;
    CRect clip;

    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap; // memory surfaces only

    CPoint position;
    UINT textAlign = 0;
    Pixel textColor = 0;
    Pixel backColor = kPixelMask;
    int backMode = OPAQUE;

    Canvas canvas() const { return Canvas(*target, origin, clip); }
    void select_bitmap(std::shared_ptr<BitmapObject> bmp);
};

// The handle table: where drawing calls enter the platform, so the thread
// rule is checked here (naming the calling function) and not in every call.
//
// Registers the object under a new handle (never reused) and keeps it alive
// until removed. Null off the platform's thread.
void* register_object(std::shared_ptr<GdiObject> object, const char* where = __builtin_FUNCTION());
// Null for an unknown handle, after the platform has gone, or off its thread.
std::shared_ptr<GdiObject> find_object(const void* handle,
                                       const char* where = __builtin_FUNCTION());
// The same object without a share of it, for a call that uses it and lets go
// before it returns: a drawing call looks several objects up, and each share
// taken and dropped is an atomic write. Valid until the handle is removed.
GdiObject* find_object_in_use(const void* handle, const char* where = __builtin_FUNCTION());
// Retires the handle; the framework hears of it. False when not found.
bool remove_object(const void* handle, const char* where = __builtin_FUNCTION());

// The object of that kind behind a handle, for use within one call (as
// find_object_in_use); null for another kind.
template <class T>
T* find_as(const void* handle, ObjectKind kind, const char* where = __builtin_FUNCTION()) {
    GdiObject* object = find_object_in_use(handle, where);
    if (object == nullptr || object->kind() != kind) {
        return nullptr;
    }
    return static_cast<T*>(object);
}

inline SurfaceObject* find_surface(HDC dc, const char* where = __builtin_FUNCTION()) {
    return find_as<SurfaceObject>(dc, ObjectKind::Surface, where);
}

// Stock objects by GetStockObject index; null for unknown indices.
std::shared_ptr<GdiObject> stock_object(int index);
// The 1×1 bitmap every memory surface starts with.
std::shared_ptr<BitmapObject> stock_bitmap();

// Surfaces start with these selected.
void select_defaults(SurfaceObject& surface);

template <class H> H to_handle(void* h) {
    return reinterpret_cast<H>(h);
}

} // namespace quendrel::gfx
