/*
 * Wraps a shared bitmap in a registered, non-memory surface whose default objects are selected
 * before the handle exists; a null target yields a null handle.
 */
#include "platform/gfx/target_dc.h"

#include "platform/gfx/objects.h"

namespace quendrel::gfx {

HDC create_target_dc(std::shared_ptr<Bitmap> target, CPoint origin, CRect clip) {
    if (!target) {
        return nullptr;
    }
    auto surface = std::make_shared<SurfaceObject>();
    surface->memory = false;
    surface->target = std::move(target);
    surface->origin = origin;
    surface->clip = clip;
    select_defaults(*surface);
    return to_handle<HDC>(register_object(surface));
}

} // namespace quendrel::gfx
