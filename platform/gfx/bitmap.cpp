#include "platform/gfx/bitmap.h"

#include "platform/gfx/spare_pixels.h"

#include <algorithm>

namespace quendrel::gfx {

Bitmap::Bitmap(int width, int height, Pixel fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
               fill & kPixelMask) {}

Bitmap::Bitmap(int width, int height, Uninitialized)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(spare_pixels::take(static_cast<std::size_t>(m_width) *
                                  static_cast<std::size_t>(m_height))) {}

Bitmap::~Bitmap() {
    spare_pixels::give(std::move(m_pixels));
}

void Bitmap::fill(Pixel p) {
    std::fill(m_pixels.begin(), m_pixels.end(), p & kPixelMask);
}

} // namespace quendrel::gfx
