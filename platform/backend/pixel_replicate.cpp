/*
 * Fills the first row of each block of `factor` output rows pixel by pixel, then copies that row
 * down, after clipping both output sides to the target.
 */
#include "platform/backend/pixel_replicate.h"

#include <algorithm>
#include <cstring>

namespace quendrel::backend {

void replicate_pixels(const std::uint32_t* source, int width, int height, int sourcePitchPixels,
                      const PixelView& target, int factor) {
    if (factor < 1 || target.pixels == nullptr) {
        return;
    }
    // A block may be cut: a source 3 wide at factor 2 wants 6 columns, but a target 5 wide takes
    // 5, the last from in[2].
    const int outWidth = std::min(width * factor, target.width);
    const int outHeight = std::min(height * factor, target.height);
    // A negative width would turn into a huge byte count in the memcpy below.
    if (outWidth <= 0 || outHeight <= 0) {
        return;
    }
    // The target's pitch counts bytes, the source's pixels, so target rows are stepped on a byte
    // pointer.
    auto* base = reinterpret_cast<unsigned char*>(target.pixels);
    for (int y = 0; y < outHeight; y += factor) {
        const std::uint32_t* in =
            source + static_cast<std::ptrdiff_t>(y / factor) * sourcePitchPixels;
        auto* first = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) *
                                                                  target.pitchBytes);
        for (int x = 0; x < outWidth; ++x) {
            first[x] = in[x / factor];
        }
        // The block's other rows are copies of its first.
        const int rows = std::min(factor, outHeight - y);
        // With 5 output rows at factor 2, y = 4 leaves one row and nothing to copy.
        for (int r = 1; r < rows; ++r) {
            std::memcpy(base + static_cast<std::ptrdiff_t>(y + r) * target.pitchBytes, first,
                        static_cast<std::size_t>(outWidth) * sizeof(std::uint32_t));
        }
    }
}

} // namespace quendrel::backend
