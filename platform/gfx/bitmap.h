#pragma once
// A pixel buffer in memory. Every bitmap is 32 bits per pixel, stored row-major
// with a stride of exactly `width` pixels, each pixel 0x00RRGGBB (the top byte is
// always zero). That is the layout of SDL's XRGB8888, so a window's backing image
// can be shown without conversion. There are no monochrome or palette bitmaps:
// what the original platform would make monochrome is 32-bit here too.

#include "platform/core/damage_record.h"
#include "platform/core/geometry.h"
#include "platform/core/verify.h"
#include "platform/core/win_types.h"

#include <cstdint>
#include <memory>
#include <utility>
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

// What a store remembers for copies brought up to date by the pixels that
// changed (composite_copy.h owns it); it lives and dies with the store, which
// tells it of every write.
struct CompositeMemo;

// A bitmap's content may be held in three cheaper forms than its own plain
// pixels, all invisible to every reader:
// - shared: a copy of a whole bitmap shares the other's store until either is
//   written (copy on write), so a paint's full copy of an image moves nothing;
// - wrapped: within one rectangle the columns are stored rotated, so a scroll of
//   that rectangle within the bitmap moves an origin and costs only the strip it
//   opens;
// - pending: "a copy of one image with another ORed over it", evaluated only
//   when read, so the copy that shows it evaluates it once, straight into the
//   image that is read.
// The drawing code (raster.cpp) works on these forms directly. Every other
// access (row, at, pixels, fill, comparison) first turns the content into plain
// pixels, so it sees exactly what eager drawing would have left.
// Only bitmaps marked deferrable take the wrapped and pending forms: the
// drawing objects. A window's image stays plain, since a desktop reads it whole.
// Each store also keeps a count of the writes made to it and a log of how its
// content changed, so that a copy of a composite into a window's image can
// redo only the pixels that changed (composite_copy.h).
class Bitmap {
public:
    // Logical column x of a row in [top, bottom) with left <= x < right is kept
    // at left + (x - left + shift) mod (right - left).
    struct Wrap {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int shift = 0;
        bool active() const { return shift != 0; }
        // Whether row y's columns are stored rotated.
        bool rotates(int y) const { return active() && y >= top && y < bottom; }
        // Where logical column x of a row that rotates is stored.
        int stored(int x) const { return x < left || x >= right ? x : left + stored_in_block(x); }
        // The same for a column of the block, counted from its left.
        int stored_in_block(int x) const {
            const int width = right - left;
            const int p = x - left + shift;
            return p >= width ? p - width : p;
        }
    };

    // How the content changed since a reader last restarted the log: the
    // columns of `block` rotated as rotate_columns does, left by `rotation`
    // (0 <= rotation < its width), and writes inside `dirty`, both in logical
    // coordinates. An epoch of 0 means a change fell outside that description.
    struct ChangeLog {
        std::uint64_t epoch = 0;
        CRect block;
        int rotation = 0;
        CRect dirty;
    };

    Bitmap() = default;
    // A large store goes back for reuse (see spare_pixels.h).
    ~Bitmap();
    Bitmap(const Bitmap&) = default;
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    // Negative sizes are treated as zero. Pixels start as `fill`.
    Bitmap(int width, int height, Pixel fill = 0);
    // Pixels undefined until drawn; the store is made when first used (a
    // paint's bitmap is usually given another's at once) and may be one a
    // released bitmap left.
    struct Uninitialized {};
    Bitmap(int width, int height, Uninitialized);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Callers clip first: these check only with the checks built in.
    Pixel* row(int y) {
        QUENDREL_VERIFY(y >= 0 && y < m_height, "Bitmap::row: the row lies inside the bitmap");
        return own_plain() + static_cast<std::size_t>(y) * m_width;
    }
    const Pixel* row(int y) const {
        QUENDREL_VERIFY(y >= 0 && y < m_height, "Bitmap::row: the row lies inside the bitmap");
        return plain() + static_cast<std::size_t>(y) * m_width;
    }
    Pixel& at(int x, int y) {
        QUENDREL_VERIFY(contains(x, y), "Bitmap::at: the point lies inside the bitmap");
        return own_plain()[static_cast<std::size_t>(y) * m_width + x];
    }
    Pixel at(int x, int y) const {
        QUENDREL_VERIFY(contains(x, y), "Bitmap::at: the point lies inside the bitmap");
        return plain()[static_cast<std::size_t>(y) * m_width + x];
    }

    PixelBuffer& pixels() {
        own_plain();
        return m_store->pixels;
    }
    const PixelBuffer& pixels() const {
        plain();
        return m_store->pixels;
    }

    void fill(Pixel p);

    bool operator==(const Bitmap& other) const;

    // --- The drawing code's access to the stored forms. ---
    bool deferrable() const { return m_deferrable; }
    void set_deferrable(bool deferrable) { m_deferrable = deferrable; }
    bool pending() const { return m_pending != nullptr; }
    // The rotation in force; meaningful once nothing is pending.
    const Wrap& wrap() const { return m_wrap; }
    // Where logical column x of row y is stored.
    int column(int x, int y) const { return m_wrap.rotates(y) ? m_wrap.stored(x) : x; }
    // The store, evaluated and owned by this bitmap alone, ready to be written
    // through column(); the rotation stays. The writes that follow must lie
    // inside `area` (logical coordinates); without one they may go anywhere.
    Pixel* write_data();
    Pixel* write_data(const CRect& area);
    // The same, for a caller that tells the damage record (below) itself how
    // the writes inside `area` changed the image.
    enum class DamageNote { ToldByCaller };
    Pixel* write_data(const CRect& area, DamageNote);
    // The store, evaluated, for reading through column().
    const Pixel* read_data() const;
    // Calls fn(x, pointer, count) for each stored run of logical columns
    // [x0, x1) of row y, left to right; nothing may be pending.
    template <class P, class Fn>
    static void for_each_run(P data, const Bitmap& b, int y, int x0, int x1, Fn&& fn) {
        QUENDREL_VERIFY(!b.pending(), "Bitmap::for_each_run: nothing is pending");
        P rowData = data + static_cast<std::size_t>(y) * b.m_width;
        const Wrap& w = b.m_wrap;
        if (!w.active() || y < w.top || y >= w.bottom || x1 <= w.left || x0 >= w.right) {
            fn(x0, rowData + x0, x1 - x0);
            return;
        }
        if (x0 < w.left) {
            fn(x0, rowData + x0, w.left - x0);
            x0 = w.left;
        }
        const int n = w.right - w.left;
        const int end = x1 < w.right ? x1 : w.right;
        while (x0 < end) {
            const int p = w.stored_in_block(x0);
            const int count = end - x0 < n - p ? end - x0 : n - p;
            fn(x0, rowData + w.left + p, count);
            x0 += count;
        }
        if (x1 > w.right) {
            fn(w.right, rowData + w.right, x1 - w.right);
        }
    }
    // Logical pixels [x0, x1) of row y into `out`, whatever the form.
    void read_row(int y, int x0, int x1, Pixel* out) const;
    // The content becomes a copy of `source`, a bitmap of the same size, by
    // sharing its store.
    void share(const Bitmap& source);
    // Whether the content can become "itself ORed with `over`", left pending.
    bool can_defer_or(const Bitmap& over) const;
    void defer_or(const Bitmap& over);
    // Moves the content of `area` left by `step` columns (right when negative),
    // 0 < |step| < its width, by rotating the stored columns. The columns it
    // opens keep stale pixels: the caller fills them.
    void rotate_columns(const CRect& area, int step);

    // --- What a copy brought up to date by the changes reads. ---
    // Never the same for two stores in the life of the process.
    std::uint64_t store_id() const;
    // Changes with every write to the store.
    std::uint64_t store_version() const;
    const ChangeLog& change_log() const;
    // Starts a new log with nothing changed; returns its epoch.
    std::uint64_t restart_change_log() const;
    CompositeMemo& memo() const;
    // The two images of a pending composite: a copy of the base, then an OR
    // of the other over it.
    const Bitmap& composite_base() const;
    const Bitmap& composite_over() const;

    // --- A window's image: how it changed since its desktop last showed it. ---
    // Every write from now on is recorded; a write without an area, or any
    // other change of the whole content, leaves the record lost.
    void record_damage();
    // Null unless recording. Its owner clears it once the desktop has it.
    core::DamageRecord* damage_record() const { return m_damage.record.get(); }

private:
    // Belongs to the bitmap, not to its content: a copy records nothing, and
    // content assigned over a recording bitmap is a change it cannot place.
    struct DamageHolder {
        std::unique_ptr<core::DamageRecord> record;
        DamageHolder() = default;
        DamageHolder(const DamageHolder&) {}
        DamageHolder(DamageHolder&&) noexcept = default;
        ~DamageHolder() = default;
        DamageHolder& operator=(const DamageHolder&) {
            lose();
            return *this;
        }
        DamageHolder& operator=(DamageHolder&&) noexcept {
            lose();
            return *this;
        }
        void lose() {
            if (record) {
                record->lose();
            }
        }
    };

    struct Composite;
    struct Store {
        explicit Store(PixelBuffer&& stored);
        ~Store();
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        PixelBuffer pixels;
        std::uint64_t id;
        std::uint64_t version = 0;
        ChangeLog log;
        std::unique_ptr<CompositeMemo> memo;
    };

    // The content as plain pixels (nothing pending, no rotation).
    const Pixel* plain() const {
        if (m_pending || m_wrap.active() || !m_store) {
            settle();
        }
        return m_store->pixels.data();
    }
    Pixel* own_plain() {
        plain();
        if (m_store.use_count() > 1) {
            detach();
        }
        note_untracked();
        return m_store->pixels.data();
    }
    // A store of `count` pixels, undefined until drawn.
    static std::shared_ptr<Store> undefined_store(std::size_t count);
    // The store, evaluated and owned by this bitmap alone; nothing noted.
    Pixel* writable();
    void note_untracked();
    void note_write(const CRect& area);
    void note_write_in_store(const CRect& area);
    void settle() const;
    void evaluate() const;
    void ensure_store() const;
    void detach();
    // Gives the store back for reuse when no other bitmap shares it.
    void release_store();

    int m_width = 0;
    int m_height = 0;
    bool m_deferrable = false;
    // Reading a deferred form turns it plain: the content stays the same.
    mutable std::shared_ptr<Store> m_store;
    mutable Wrap m_wrap;
    mutable std::shared_ptr<const Composite> m_pending;
    DamageHolder m_damage;
};

} // namespace quendrel::gfx
