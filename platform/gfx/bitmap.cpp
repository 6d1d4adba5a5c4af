#include "platform/gfx/bitmap.h"

#include "platform/gfx/spare_pixels.h"

#include <algorithm>
#include <cstring>

namespace quendrel::gfx {

// "A copy of base, then an OR of over": both are shares of the images drawn
// from, so later drawing on those images leaves this content as it was.
struct Bitmap::Composite {
    Bitmap base;
    Bitmap over;
};

namespace {

std::size_t area_of(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The composition's inner loop, built for the wider vector units too where the
// processor has them, as the library's own block copy is. Not under
// ThreadSanitizer: the loader runs the clones' resolver before the sanitizer's
// runtime has started, and the instrumented resolver crashes every program at
// load.
#if defined(__SANITIZE_THREAD__)
#define QUENDREL_WIDE_VECTOR_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUENDREL_WIDE_VECTOR_CLONES
#endif
#endif
#ifndef QUENDREL_WIDE_VECTOR_CLONES
#define QUENDREL_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
QUENDREL_WIDE_VECTOR_CLONES void or_into(Pixel* __restrict to, const Pixel* __restrict a,
                                         const Pixel* __restrict b, int n) {
    for (int i = 0; i < n; ++i) {
        to[i] = a[i] | b[i];
    }
}

std::shared_ptr<PixelBuffer> undefined_store(std::size_t count) {
    return std::make_shared<PixelBuffer>(spare_pixels::take(count));
}

} // namespace

Bitmap::Bitmap(int width, int height, Pixel fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_store(std::make_shared<PixelBuffer>(area_of(m_width, m_height), fill & kPixelMask)) {}

Bitmap::Bitmap(int width, int height, Uninitialized)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_store(undefined_store(area_of(m_width, m_height))) {}

Bitmap::~Bitmap() {
    release_store();
}

void Bitmap::release_store() {
    if (m_store && m_store.use_count() == 1) {
        spare_pixels::give(std::move(*m_store));
    }
    m_store.reset();
}

void Bitmap::fill(Pixel p) {
    // Every pixel is overwritten: nothing deferred needs evaluating first.
    m_pending.reset();
    m_wrap = {};
    if (!m_store || m_store.use_count() > 1) {
        release_store();
        m_store = undefined_store(area_of(m_width, m_height));
    }
    std::fill(m_store->begin(), m_store->end(), p & kPixelMask);
}

bool Bitmap::operator==(const Bitmap& other) const {
    if (m_width != other.m_width || m_height != other.m_height) {
        return false;
    }
    plain();
    other.plain();
    return *m_store == *other.m_store;
}

void Bitmap::ensure_store() const {
    // A moved-from bitmap, or one whose store was never made: its pixels are
    // undefined, as an uninitialised bitmap's are.
    if (!m_store) {
        m_store = undefined_store(area_of(m_width, m_height));
    }
}

void Bitmap::evaluate() const {
    if (!m_pending) {
        return;
    }
    auto store = undefined_store(area_of(m_width, m_height));
    for (int y = 0; y < m_height; ++y) {
        read_row(y, 0, m_width, store->data() + area_of(m_width, y));
    }
    m_pending.reset();
    m_wrap = {};
    m_store = std::move(store);
}

void Bitmap::settle() const {
    evaluate();
    ensure_store();
    if (!m_wrap.active()) {
        return;
    }
    const Wrap w = m_wrap;
    const int n = w.right - w.left;
    if (m_store.use_count() > 1) {
        // Others share the rotated store: the plain copy is made for this one.
        auto store = undefined_store(area_of(m_width, m_height));
        for (int y = 0; y < m_height; ++y) {
            read_row(y, 0, m_width, store->data() + area_of(m_width, y));
        }
        m_store = std::move(store);
    } else {
        for (int y = w.top; y < w.bottom; ++y) {
            Pixel* p = m_store->data() + area_of(m_width, y) + w.left;
            std::rotate(p, p + w.shift, p + n);
        }
    }
    m_wrap = {};
}

void Bitmap::detach() {
    auto store = undefined_store(m_store->size());
    std::memcpy(store->data(), m_store->data(), m_store->size() * sizeof(Pixel));
    m_store = std::move(store);
}

Pixel* Bitmap::write_data() {
    evaluate();
    ensure_store();
    if (m_store.use_count() > 1) {
        detach();
    }
    return m_store->data();
}

const Pixel* Bitmap::read_data() const {
    evaluate();
    ensure_store();
    return m_store->data();
}

void Bitmap::read_row(int y, int x0, int x1, Pixel* out) const {
    if (m_pending) {
        // One pass: each output pixel is written once, from both images.
        const Composite& c = *m_pending;
        const Pixel* base = c.base.read_data();
        for_each_run(c.over.read_data(), c.over, y, x0, x1,
                     [&](int x, const Pixel* overRun, int count) {
                         for_each_run(base, c.base, y, x, x + count,
                                      [&](int bx, const Pixel* baseRun, int k) {
                                          or_into(out + (bx - x0), baseRun, overRun + (bx - x), k);
                                      });
                     });
        return;
    }
    for_each_run(read_data(), *this, y, x0, x1, [&](int x, const Pixel* run, int count) {
        std::memcpy(out + (x - x0), run, static_cast<std::size_t>(count) * sizeof(Pixel));
    });
}

void Bitmap::share(const Bitmap& source) {
    if (&source == this) {
        return;
    }
    release_store();
    m_store = source.m_store;
    m_wrap = source.m_wrap;
    m_pending = source.m_pending;
}

bool Bitmap::can_defer_or(const Bitmap& over) const {
    return m_deferrable && &over != this && !m_pending && !over.m_pending && m_store &&
           over.m_store && m_width == over.m_width && m_height == over.m_height;
}

void Bitmap::defer_or(const Bitmap& over) {
    auto composite = std::make_shared<Composite>(Composite{*this, over});
    m_store.reset();
    m_wrap = {};
    m_pending = std::move(composite);
}

void Bitmap::rotate_columns(const CRect& area, int step) {
    write_data();
    const bool sameArea = m_wrap.left == area.left && m_wrap.top == area.top &&
                          m_wrap.right == area.right && m_wrap.bottom == area.bottom;
    if (m_wrap.active() && !sameArea) {
        settle();
    }
    const int n = area.Width();
    int shift = (m_wrap.active() ? m_wrap.shift : 0) + step % n;
    shift = shift < 0 ? shift + n : (shift >= n ? shift - n : shift);
    m_wrap = Wrap{area.left, area.top, area.right, area.bottom, shift};
}

} // namespace quendrel::gfx
