/*
 * Turns a bitmap's deferred forms into plain pixels when they are read or written, and keeps the
 * notes of what changed. Reads pass through evaluate, which computes a pending composite into a
 * new store, and plain access also through settle, which undoes a column rotation. Writes first
 * make the store exclusively owned and then update its version, change log and memo; notes made
 * earlier would land on a store that other bitmaps still read. Store, wrap and pending composite
 * are mutable, so a const read can replace one form with another while the logical content stays
 * the same.
 */
#include "platform/gfx/bitmap.h"

#include "platform/gfx/composite_copy.h"
#include "platform/gfx/spare_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace quendrel::gfx {

// "A copy of base, then an OR of over": both are shares of the images drawn
// from, so later drawing on those images leaves this content as it was.
struct Bitmap::Composite {
    Bitmap base;
    Bitmap over;
};

namespace {

// Widens before multiplying, so the product does not overflow int. Passing a row number as the
// height gives that row's offset: width 100 and row 3 give 300.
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

// Store ids and log epochs come from one sequence, so neither is ever reused.
std::uint64_t next_serial() {
    static constinit std::atomic<std::uint64_t> serial = 0;
    // The first value is 1, which leaves 0 free to mean a log that no longer describes the
    // changes. Relaxed order is enough, as only uniqueness matters.
    return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Where the pixels of `dirty` are once the columns of `block` have rotated
// left by `step`: those inside the block move with it, wrapping round.
CRect rotated_dirty(const CRect& dirty, const CRect& block, int step) {
    // With a block of columns 0 to 10 and a step of 3, dirty columns 5 to 7 move to 2 to 4 and the
    // result is 2 to 7. Columns 2 to 4 would move to -1 to 1, so the result spans the whole block.
    CRect inside;
    if (!inside.IntersectRect(dirty, block)) {
        return dirty;
    }
    CRect moved = inside;
    moved.OffsetRect(-step, 0);
    // Wrapped columns land at both ends of the block, which one rectangle can cover only by taking
    // its full width.
    if (moved.left < block.left || moved.right > block.right) {
        moved.left = block.left;
        moved.right = block.right;
    }
    return core::united(dirty, moved);
}

} // namespace

Bitmap::Store::Store(PixelBuffer&& stored) : pixels(std::move(stored)), id(next_serial()) {}

// Defined here because destroying the memo needs the complete CompositeMemo, which the header only
// declares.
Bitmap::Store::~Store() = default;

std::shared_ptr<Bitmap::Store> Bitmap::undefined_store(std::size_t count) {
    return std::make_shared<Store>(spare_pixels::take(count));
}

Bitmap::Bitmap(int width, int height, Pixel fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_store(std::make_shared<Store>(PixelBuffer(area_of(m_width, m_height), fill & kPixelMask))) {
}

Bitmap::Bitmap(int width, int height, Uninitialized)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {}

Bitmap::~Bitmap() {
    release_store();
}

void Bitmap::release_store() {
    // Only the last holder may give the pixels away; a shared store is just let go, since other
    // bitmaps still read it.
    if (m_store && m_store.use_count() == 1) {
        spare_pixels::give(std::move(m_store->pixels));
    }
    m_store.reset();
}

void Bitmap::fill(Pixel p) {
    // Every pixel is overwritten: nothing deferred needs evaluating first.
    m_damage.lose();
    m_pending.reset();
    m_wrap = {};
    // A shared store is replaced, not detached, which would copy pixels about to be overwritten.
    // The new store needs no note, having its own id and an epoch of 0.
    if (!m_store || m_store.use_count() > 1) {
        release_store();
        m_store = undefined_store(area_of(m_width, m_height));
    } else {
        note_untracked();
    }
    std::fill(m_store->pixels.begin(), m_store->pixels.end(), p & kPixelMask);
}

bool Bitmap::operator==(const Bitmap& other) const {
    if (m_width != other.m_width || m_height != other.m_height) {
        return false;
    }
    // Both sides must be plain, because equal images may be stored with different rotations.
    plain();
    other.plain();
    return m_store->pixels == other.m_store->pixels;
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
        read_row(y, 0, m_width, store->pixels.data() + area_of(m_width, y));
    }
    // Cleared only after the loop, since read_row takes its pixels from the composite. Other
    // bitmaps sharing it keep their own pointer and evaluate it themselves.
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
            read_row(y, 0, m_width, store->pixels.data() + area_of(m_width, y));
        }
        m_store = std::move(store);
    } else {
        for (int y = w.top; y < w.bottom; ++y) {
            Pixel* p = m_store->pixels.data() + area_of(m_width, y) + w.left;
            // With a shift of 3, logical column 0 of the block is stored at 3, and rotating left
            // by 3 brings it back to 0. Logical pixels do not change, so no write is noted.
            std::rotate(p, p + w.shift, p + n);
        }
    }
    m_wrap = {};
}

// Copies the pixels in stored order, so the bitmap's wrap stays valid. The new store starts
// without a log or memo.
void Bitmap::detach() {
    const PixelBuffer& from = m_store->pixels;
    auto store = undefined_store(from.size());
    std::memcpy(store->pixels.data(), from.data(), from.size() * sizeof(Pixel));
    m_store = std::move(store);
}

Pixel* Bitmap::writable() {
    evaluate();
    ensure_store();
    if (m_store.use_count() > 1) {
        detach();
    }
    return m_store->pixels.data();
}

void Bitmap::note_untracked() {
    Store& s = *m_store;
    ++s.version;
    // Stops the log until restart_change_log gives it a new epoch; until then note_write_in_store
    // leaves the dirty area alone.
    s.log.epoch = 0;
    if (s.memo) {
        s.memo->forget();
    }
    m_damage.lose();
}

void Bitmap::note_write_in_store(const CRect& area) {
    Store& s = *m_store;
    ++s.version;
    if (s.log.epoch != 0) {
        s.log.dirty = core::united(s.log.dirty, area);
    }
    if (s.memo) {
        s.memo->note_write(area);
    }
}

void Bitmap::note_write(const CRect& area) {
    note_write_in_store(area);
    if (m_damage.record) {
        m_damage.record->add_write(area);
    }
}

void Bitmap::record_damage() {
    if (!m_damage.record) {
        m_damage.record = std::make_unique<core::DamageRecord>();
    }
}

Pixel* Bitmap::write_data() {
    Pixel* data = writable();
    note_untracked();
    return data;
}

Pixel* Bitmap::write_data(const CRect& area) {
    Pixel* data = writable();
    note_write(area);
    return data;
}

Pixel* Bitmap::write_data(const CRect& area, DamageNote) {
    Pixel* data = writable();
    note_write_in_store(area);
    return data;
}

const Pixel* Bitmap::read_data() const {
    evaluate();
    ensure_store();
    return m_store->pixels.data();
}

std::uint64_t Bitmap::store_id() const {
    ensure_store();
    return m_store->id;
}

std::uint64_t Bitmap::store_version() const {
    ensure_store();
    return m_store->version;
}

const Bitmap::ChangeLog& Bitmap::change_log() const {
    ensure_store();
    return m_store->log;
}

// The log belongs to the store, so a restart is seen by every bitmap sharing it.
std::uint64_t Bitmap::restart_change_log() const {
    ensure_store();
    ChangeLog& log = m_store->log;
    log.epoch = next_serial();
    log.rotation = 0;
    log.dirty.SetRectEmpty();
    return log.epoch;
}

CompositeMemo& Bitmap::memo() const {
    ensure_store();
    if (!m_store->memo) {
        m_store->memo = std::make_unique<CompositeMemo>();
    }
    return *m_store->memo;
}

const Bitmap& Bitmap::composite_base() const {
    QUENDREL_VERIFY(m_pending != nullptr, "Bitmap::composite_base: a composite is pending");
    return m_pending->base;
}

const Bitmap& Bitmap::composite_over() const {
    QUENDREL_VERIFY(m_pending != nullptr, "Bitmap::composite_over: a composite is pending");
    return m_pending->over;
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
                                          // Each run of the second image is split where the base's
                                          // storage wraps. With x0 = 10, x = 14 and bx = 16,
                                          // output goes to index 6 and the second image is read
                                          // from index 2 of its run.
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
    // Sharing with itself must stop here, as release_store would drop the very pixels to be
    // shared.
    if (&source == this) {
        return;
    }
    release_store();
    m_damage.lose();
    m_store = source.m_store;
    m_wrap = source.m_wrap;
    m_pending = source.m_pending;
}

bool Bitmap::can_defer_or(const Bitmap& over) const {
    // Refusing pending images on either side keeps composites from nesting, which read_row relies
    // on when it walks the stored runs of both.
    return m_deferrable && &over != this && !m_pending && !over.m_pending && m_store &&
           over.m_store && m_width == over.m_width && m_height == over.m_height;
}

void Bitmap::defer_or(const Bitmap& over) {
    // The copy of this bitmap must be made before its store and wrap are cleared: it keeps both
    // alive as the base.
    auto composite = std::make_shared<Composite>(Composite{*this, over});
    m_damage.lose();
    m_store.reset();
    m_wrap = {};
    m_pending = std::move(composite);
}

void Bitmap::rotate_columns(const CRect& area, int step) {
    QUENDREL_VERIFY(step != 0 && (step < 0 ? -step : step) < area.Width(),
                    "Bitmap::rotate_columns: 0 < |step| < the area's width");
    // Ownership is needed although no pixel moves yet, because the version, log and memo changed
    // below belong to the store.
    writable();
    const bool sameArea = m_wrap.left == area.left && m_wrap.top == area.top &&
                          m_wrap.right == area.right && m_wrap.bottom == area.bottom;
    // A bitmap holds one wrap, so rotating another rectangle first settles the old one, in place
    // now that the store is unshared.
    if (m_wrap.active() && !sameArea) {
        settle();
    }
    const int n = area.Width();
    const auto wrapped = [n](int shift) {
        // One correction is enough, as the shift is in [0, n) and |step| < n. For n = 10, shift 8
        // and step 5 give 13, then 3; shift 2 and step -5 give -3, then 7.
        return shift < 0 ? shift + n : (shift >= n ? shift - n : shift);
    };
    m_wrap = Wrap{area.left, area.top, area.right, area.bottom,
                  wrapped((m_wrap.active() ? m_wrap.shift : 0) + step % n)};

    Store& s = *m_store;
    ++s.version;
    if (s.memo) {
        s.memo->forget();
    }
    m_damage.lose();
    ChangeLog& log = s.log;
    if (log.epoch != 0 && !(log.block == area)) {
        // A log describes the rotation of one block only.
        if (log.rotation != 0) {
            log.epoch = 0;
        } else {
            log.block = area;
        }
    }
    if (log.epoch != 0) {
        log.rotation = wrapped(log.rotation + step % n);
        // The dirty area is in logical coordinates, so it has to follow the content that has just
        // moved.
        log.dirty = rotated_dirty(log.dirty, area, step);
    }
}

} // namespace quendrel::gfx
