#pragma once
// How far windows may be placed and how large they may be. Positions and sizes
// a caller gives are held inside these bounds, so the sums the window system
// forms from them (frames, client origins, nesting, a desktop's scale factor)
// never leave the int range; a top-level window's image obeys the same size
// cap as a drawing object.

#include "platform/gfx/bitmap.h"

#include <algorithm>

namespace quendrel::win {

// Far beyond any desktop, and eight times it (the largest desktop scale)
// still fits an int.
inline constexpr int kMaxCoordinate = 1 << 27;
// The classic platform's 16-bit coordinate space: wider than any desktop,
// and small enough that what a window draws across its width or height (a
// chart's dotted grid, say) stays quick however large a caller asks for.
inline constexpr int kMaxExtent = 32767;

constexpr int held_coordinate(int v) {
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

constexpr int held_extent(int v) {
    return std::clamp(v, 0, kMaxExtent);
}

constexpr bool image_fits(int width, int height) {
    return gfx::fits_bitmap_cap(width, height);
}

} // namespace quendrel::win
