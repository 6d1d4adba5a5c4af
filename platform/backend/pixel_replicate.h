#pragma once
// Nearest-neighbour enlargement by a whole factor: every source pixel becomes
// a factor × factor block, so the picture stays exactly as sharp as drawn.

#include <cstdint>

namespace quendrel::backend {

struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
};

// Writes `source` enlarged `factor` times into `target`, clipped to the
// target's size (a desktop window may briefly lag behind a resize).
void replicate_pixels(const std::uint32_t* source, int width, int height, int sourcePitchPixels,
                      const PixelView& target, int factor);

} // namespace quendrel::backend
