#pragma once
// Keeps the pixel store of the last large bitmap released, for the next
// uninitialised bitmap of about its size. A paint that builds a fresh
// off-screen image every time (the usual way to draw without flicker) then
// draws into memory that is still in the caches, instead of wherever the
// allocator hands out next.

#include "platform/gfx/bitmap.h"

#include <cstddef>

namespace quendrel::gfx::spare_pixels {

// A store of exactly `count` pixels, with undefined contents: the spare when it
// fits (at least `count`, at most twice as much), a new one otherwise.
PixelBuffer take(std::size_t count);

// Hands a store back; the spare it replaces is freed. Small stores are freed at
// once: the allocator serves them well.
void give(PixelBuffer&& pixels);

} // namespace quendrel::gfx::spare_pixels
