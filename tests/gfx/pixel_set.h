#pragma once
// The pixels of one colour in a bitmap, as a set of coordinates relative to an
// origin: what the raster tests compare lines and fills by.

#include "platform/gfx/bitmap.h"

#include <set>
#include <utility>

namespace quendrel::gfx::test_support {

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet pixels_of_colour(const Bitmap& b, Pixel colour, CPoint origin = {0, 0}) {
    PixelSet out;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (b.at(x, y) == colour) {
                out.insert({x - origin.x, y - origin.y});
            }
        }
    }
    return out;
}

} // namespace quendrel::gfx::test_support
