#include "platform/gfx/spare_pixels.h"

#include <atomic>
#include <mutex>
#include <utility>

// Under valgrind a reused store is marked undefined again, so memcheck still
// reports pixels read before they were drawn. Outside valgrind the request
// costs a few instructions.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define QUENDREL_MARK_UNDEFINED(data, bytes) ((void)VALGRIND_MAKE_MEM_UNDEFINED(data, bytes))
#else
#define QUENDREL_MARK_UNDEFINED(data, bytes) ((void)(data), (void)(bytes))
#endif

namespace quendrel::gfx::spare_pixels {

namespace {

// Below this many pixels a store is not worth keeping.
constexpr std::size_t kSmallestKept = 4096;

class Spare {
public:
    ~Spare() { g_sGone = true; }

    PixelBuffer take(std::size_t count) {
        std::lock_guard lock(m_mutex);
        if (m_pixels.capacity() >= count && m_pixels.capacity() <= 2 * count) {
            return std::exchange(m_pixels, {});
        }
        return {};
    }

    void give(PixelBuffer&& pixels) {
        PixelBuffer replaced;
        std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_pixels, std::move(pixels));
    }

    // True once the keeper has been destroyed at exit: bitmaps that outlive it
    // free their pixels themselves.
    static bool gone() { return g_sGone; }

private:
    static inline constinit std::atomic<bool> g_sGone = false;
    std::mutex m_mutex;
    PixelBuffer m_pixels;
};

Spare& spare() {
    static Spare keeper;
    return keeper;
}

} // namespace

PixelBuffer take(std::size_t count) {
    PixelBuffer pixels =
        count >= kSmallestKept && !Spare::gone() ? spare().take(count) : PixelBuffer{};
    const bool reused = pixels.capacity() != 0;
    pixels.resize(count);
    if (reused) {
        QUENDREL_MARK_UNDEFINED(pixels.data(), pixels.size() * sizeof(Pixel));
    }
    return pixels;
}

void give(PixelBuffer&& pixels) {
    if (pixels.capacity() >= kSmallestKept && !Spare::gone()) {
        spare().give(std::move(pixels));
    }
}

} // namespace quendrel::gfx::spare_pixels
