#pragma once
// Surfaces onto images the platform owns, such as a window's backing image.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"
#include "platform/gfx/bitmap.h"

#include <memory>

namespace quendrel::gfx {

// A drawing surface onto part of an existing bitmap (a window's backing image).
// Drawing coordinates (0,0) map to `origin` in the target; everything is clipped
// to `clip` (given in target coordinates) and to the bitmap. The surface keeps
// the bitmap alive. Release it with DeleteDC. Bitmaps cannot be selected into
// it; pens, brushes and fonts can.
HDC create_target_dc(std::shared_ptr<Bitmap> target, CPoint origin, CRect clip);

} // namespace quendrel::gfx
