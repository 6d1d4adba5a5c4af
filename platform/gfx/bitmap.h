#pragma once
// A pixel buffer in memory. Every bitmap is 32 bits per pixel, stored row-major
// with a stride of exactly `width` pixels, each pixel 0x00RRGGBB (the top byte is
// always zero). That is the layout of SDL's XRGB8888, so a window's backing image
// can be shown without conversion. There are no monochrome or palette bitmaps:
// what the original platform would make monochrome is 32-bit here too.

#include "platform/core/verify.h"
#include "platform/core/win_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quendrel::gfx {

using Pixel = std::uint32_t;

// COLORREF is 0x00BBGGRR; a pixel is 0x00RRGGBB. The high byte of a COLORREF
// (palette-index flags) is ignored.
constexpr Pixel pixel_from_colorref(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF colorref_from_pixel(Pixel p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
inline constexpr Pixel kPixelMask = 0x00FFFFFFu;

// The largest bitmap made for a caller's sizes (drawing objects, window
// images): 64 MiB of pixels, room for a 4096 x 4096 screen. Larger requests
// are refused instead of risking an allocation the process cannot satisfy;
// a chart's images then stay far inside a fuzzer's memory limit too.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;
constexpr bool fits_bitmap_cap(int width, int height) {
    return width >= 0 && height >= 0 && std::int64_t{width} * height <= kMaxBitmapPixels;
}

// An allocator whose elements start uninitialised unless given a value, so a
// bitmap that is about to be drawn over whole need not be cleared first.
template <class T> struct DefaultInitAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = DefaultInitAllocator<U>; };
    using std::allocator<T>::allocator;
    template <class U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<Pixel, DefaultInitAllocator<Pixel>>;

class Bitmap {
public:
    Bitmap() = default;
    // A large store goes back for reuse (see spare_pixels.h).
    ~Bitmap();
    Bitmap(const Bitmap&) = default;
    Bitmap(Bitmap&&) = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap& operator=(Bitmap&&) = default;
    // Negative sizes are treated as zero. Pixels start as `fill`.
    Bitmap(int width, int height, Pixel fill = 0);
    // Pixels undefined until drawn; the store may be one a released bitmap left.
    struct Uninitialized {};
    Bitmap(int width, int height, Uninitialized);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Callers clip first: these check only with the checks built in.
    Pixel* row(int y) {
        QUENDREL_VERIFY(y >= 0 && y < m_height, "Bitmap::row: the row lies inside the bitmap");
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
    }
    const Pixel* row(int y) const {
        QUENDREL_VERIFY(y >= 0 && y < m_height, "Bitmap::row: the row lies inside the bitmap");
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
    }
    Pixel& at(int x, int y) {
        QUENDREL_VERIFY(contains(x, y), "Bitmap::at: the point lies inside the bitmap");
        return m_pixels[static_cast<std::size_t>(y) * m_width + x];
    }
    Pixel at(int x, int y) const {
        QUENDREL_VERIFY(contains(x, y), "Bitmap::at: the point lies inside the bitmap");
        return m_pixels[static_cast<std::size_t>(y) * m_width + x];
    }

    PixelBuffer& pixels() { return m_pixels; }
    const PixelBuffer& pixels() const { return m_pixels; }

    void fill(Pixel p);

    bool operator==(const Bitmap& other) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    PixelBuffer m_pixels;
};

} // namespace quendrel::gfx
