#pragma once
// Brings a copy of a window's previous frame up to date from a damage record
// (platform/core/damage_record.h): the moves within the copy, in order, then
// the written rectangles from the new image. What a desktop that keeps its
// own copy of the image does on every present.

#include "platform/core/damage_record.h"
#include "platform/gfx/bitmap.h"

namespace quendrel::gfx {

// `shown` and `image` have the same size; the record lies inside them.
void apply_damage(Bitmap& shown, const Bitmap& image, const core::DamageRecord& damage);

} // namespace quendrel::gfx
