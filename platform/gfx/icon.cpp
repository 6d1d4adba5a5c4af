// Icons and the system metrics that size them.

#include "platform/core/thread_rule.h"
#include "platform/gfx/gfx_state.h"
#include "platform/gfx/objects.h"

#include <map>

namespace quendrel::gfx {
namespace {

std::map<int, int>& metrics_table() {
    return gfx_state().metrics;
}

} // namespace

// An index without an entry gets one and an existing value is replaced, so GetSystemMetrics
// returns whatever was stored last.
void set_system_metric(int index, int value) {
    metrics_table()[index] = value;
}

HICON create_icon_from_images(const Bitmap& color, const Bitmap& mask) {
    // DrawIconEx reads both images at the same coordinates, computed from the colour image's size
    // alone, so a mask of another size would be read out of bounds.
    if (color.empty() || color.width() != mask.width() || color.height() != mask.height()) {
        return nullptr;
    }
    auto icon = std::make_shared<IconObject>();
    icon->color = color;
    icon->mask = mask;
    return to_handle<HICON>(register_object(icon));
}

CSize icon_size(HICON handle) {
    auto icon = find_as<IconObject>(handle, ObjectKind::Icon);
    return icon ? CSize(icon->color.width(), icon->color.height()) : CSize(0, 0);
}

} // namespace quendrel::gfx

using namespace quendrel::gfx;

int GetSystemMetrics(int index) {
    QUENDREL_UI_THREAD_OR_RETURN("GetSystemMetrics", 0);
    const auto& table = metrics_table();
    auto it = table.find(index);
    // Looked up with find, so asking for an unset index gives 0 without adding an entry.
    return it == table.end() ? 0 : it->second;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT /*step*/,
                HBRUSH /*flickerFreeBrush*/, UINT flags) {
    auto surface = find_surface(dc);
    auto icon = find_as<IconObject>(handle, ObjectKind::Icon);
    if (!surface || !icon) {
        return FALSE;
    }
    const int iw = icon->color.width();
    const int ih = icon->color.height();
    // Zero asks for a default, settled for each axis on its own: the system metric with
    // DI_DEFAULTSIZE, otherwise the icon's own extent.
    if (width == 0) {
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : iw;
    }
    if (height == 0) {
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ih;
    }
    // With neither the image nor the mask bit given, the icon is drawn in full.
    if ((flags & DI_NORMAL) == 0) {
        flags |= DI_NORMAL;
    }
    if (width <= 0 || height <= 0) {
        return FALSE;
    }
    const Canvas canvas = surface->canvas();
    // Nearest-neighbour scaling; icons are small and drawn rarely.
    for (int j = 0; j < height; ++j) {
        // The product is taken in 64 bits so it cannot overflow. Since j < height, the row stays
        // below ih: 16 rows drawn 32 high give 31 * 16 / 32 = 15 at the last one.
        const int sy = static_cast<int>(std::int64_t{j} * ih / height);
        for (int i = 0; i < width; ++i) {
            const int sx = static_cast<int>(std::int64_t{i} * iw / width);
            Pixel d = 0;
            // Pixels outside the clip are skipped one by one; the rest of the icon is still drawn.
            if (!get_pixel(canvas, x + i, y + j, d)) {
                continue;
            }
            const Pixel keep = icon->mask.at(sx, sy) != 0 ? kPixelMask : 0;
            const Pixel c = icon->color.at(sx, sy);
            if ((flags & DI_NORMAL) == DI_NORMAL) {
                // Where the mask is zero the colour replaces the destination. Where it is set the
                // colour is XORed in, so black leaves the destination as it was and white inverts
                // it.
                d = (d & keep) ^ c;
            } else if (flags & DI_MASK) {
                d &= keep;
            } else {
                d = c;
            }
            set_pixel(canvas, x + i, y + j, d);
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DestroyIcon(HICON icon) {
    // remove_object retires a handle of any kind, so the kind is checked first to keep a pen or
    // surface from being deleted here.
    if (!find_as<IconObject>(icon, ObjectKind::Icon)) {
        return FALSE;
    }
    return remove_object(icon) ? TRUE : FALSE;
}
