#pragma once
// CSampleFeed: a queue of samples that any thread pushes into without blocking
// and without a lock, and that one consumer (the chart, on its UI thread)
// drains. Each producing thread gets a ring of its own the first time it
// pushes, so a push is a store into memory no other producer writes and a
// release store of the ring's index. Nothing is dropped silently: a push into a
// full ring, or from a thread beyond the feed's number of rings, returns false
// and is counted (GetRefusedCount).
//
// A sample is a row of GetValuesPerRow() values, value i for trace i of the
// chart the feed is attached to; a NaN leaves a gap in its trace.
//
// Short rows cost what they hold: a ring keeps its values by column (value
// i of every row together), its cells start as NaN, and a push writes its
// values and NaN only into the cells that an earlier, wider push into the
// ring wrote. A producer that pushes rows of two values into a feed 32 wide
// writes two values a row, into two runs of memory that the consumer reads
// in order; rows 32 values apart would each take a cache line of their own,
// on both sides. A consumer may take the rows by column, learning how many
// values they hold (Drain's column sink), and read no further.
//
// Waking the consumer: each ring holds an armed flag, beside the index every
// push writes. The first push after the consumer armed the flags calls the
// wake function once (the chart's posts one window message); further pushes
// see their flag cleared, or the wake already sent, and call nothing, so
// producers never post per sample. The consumer re-arms the flags when it has
// drained everything and goes idle (ArmWake), and checks once more for rows
// that came in meanwhile.
//
// One consumer: a feed is drained by one consumer at a time, which claims it
// first (ClaimConsumer) and lets go when done (ReleaseConsumer). A chart
// claims its feed in AttachFeed, so a second chart's AttachFeed of the same
// feed fails until the first detaches; letting go clears the wake only of the
// consumer that held it.
//
// Threads: Push, OpenProducer, GetRefusedCount, GetPushedCount and
// GetTakenCount are for any thread; a CProducer is for one thread at a time.
// ClaimConsumer and ReleaseConsumer are for any thread; Drain, HasRows,
// ArmWake and SetWake are for the consumer that holds the feed, on one thread. A
// thread that pushes through Push keeps its ring for the feed's life; a
// CProducer gives its ring back when it is destroyed.
// The feed must outlive the chart it is attached to (or be detached first with
// CStripChartCtrl::AttachFeed(nullptr)).
//
// This header needs no window system: the feed is tested and measured alone.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

class CSampleFeed {
    struct Ring;

public:
    // Rows each producer's ring holds (rounded up to a power of two).
    static constexpr std::size_t kDefaultCapacity = 65536;
    // Distinct threads that may push into one feed.
    static constexpr int kDefaultMaxProducers = 8;
    // Called on a producer thread by the first push after ArmWake, with the
    // target given to SetWake. It must be safe to call from any thread.
    using WakeFn = void (*)(std::uintptr_t target);

    // `valuesPerRow` (at least 1) values per sample; `capacity` rows per
    // producer ring; `maxProducers` rings (at least 1). All memory is
    // allocated here; pushing and draining allocate nothing.
    explicit CSampleFeed(int valuesPerRow = 1, std::size_t capacity = kDefaultCapacity,
                         int maxProducers = kDefaultMaxProducers);
    ~CSampleFeed();
    CSampleFeed(const CSampleFeed&) = delete;
    CSampleFeed& operator=(const CSampleFeed&) = delete;

    // --- Any thread -----------------------------------------------------------
    // One sample for trace 0 (the row's other values are NaN). False when refused.
    bool Push(double value);
    // One row: `count` values for traces 0...count-1, the rest NaN. Refused
    // (false, counted) when count is below 1 or above GetValuesPerRow(), or
    // `values` is null.
    bool Push(const double* values, int count);
    // Many rows in one call, given by column as Drain's column sink hands
    // them: value i of row r at cells[i * columnStride + r], `count` values a
    // row (the rest NaN). Takes as many rows as the ring has room for, from
    // the first, publishes them at once and returns how many: fewer than
    // `rowCount` when the ring fills, and the rows left are the caller's to
    // push again later, not refused. A bad batch (count below 1 or above
    // GetValuesPerRow(), null `cells`, columnStride below rowCount) or a
    // thread with no ring refuses all `rowCount` rows, counted, and returns 0.
    std::size_t PushRows(const double* cells, std::size_t rowCount, std::size_t columnStride,
                         int count);

    // A producer of its own: a ring claimed once by OpenProducer and kept
    // until the producer is destroyed, pushed into without looking the ring
    // up, for a thread that pushes a lot. Use it from one thread at a time; it
    // takes a ring apart from the one Push uses on the same thread. A closed
    // producer (none was free, or default-made) refuses every push.
    class CProducer {
    public:
        CProducer() = default;
        CProducer(CProducer&& other) noexcept;
        CProducer& operator=(CProducer&& other) noexcept;
        ~CProducer();
        CProducer(const CProducer&) = delete;
        CProducer& operator=(const CProducer&) = delete;

        bool IsOpen() const { return m_ring != nullptr; }
        // As CSampleFeed::Push.
        bool Push(double value);
        bool Push(const double* values, int count);

    private:
        friend class CSampleFeed;
        bool PushRow(const double* values, int count);
        void Close();

        CSampleFeed* m_feed = nullptr;
        Ring* m_ring = nullptr;
        double* m_cells = nullptr;
        std::uint64_t m_mask = 0;
        std::uint64_t m_next = 0;
        std::uint64_t m_limit = 0;     // pushes have room while m_next is below it
        std::uint64_t m_fastLimit = 0; // the same for the shortest push; 0 when it cannot be
        int m_valuesPerRow = 1;
        bool m_fence = true;
    };
    // Any thread.
    CProducer OpenProducer();

    // Pushes refused since construction (full ring, no ring left, bad row).
    std::uint64_t GetRefusedCount() const;
    // Rows accepted since construction.
    std::uint64_t GetPushedCount() const;
    // Rows the consumer has drained since construction.
    std::uint64_t GetTakenCount() const;

    int GetValuesPerRow() const { return m_valuesPerRow; }
    std::size_t GetCapacity() const { return m_capacity; }
    int GetMaxProducers() const { return m_maxProducers; }

    // --- The consumer thread ------------------------------------------------------
    // Hands every row waiting now to `sink(const double* rows, std::size_t rowCount)`
    // as contiguous runs (row-major, GetValuesPerRow() values a row), then frees
    // them for the producers. Returns the number of rows handed over. Rows of
    // a feed wider than one value are copied out one at a time for such a sink.
    // A column sink, `sink(const double* cells, std::size_t rowCount,
    // std::size_t columnStride, int given)`, takes them where they are instead:
    // value i of row r at cells[i * columnStride + r], every value at and
    // beyond `given` NaN (1 <= given <= GetValuesPerRow()), so it need not
    // look at them.
    template <class Sink> std::size_t Drain(Sink&& sink);
    // Whether any ring holds rows not yet drained.
    bool HasRows() const;
    // Re-arms the wake for the next push and returns whether rows came in
    // meanwhile (the consumer should then drain again rather than sleep).
    bool ArmWake();
    // Sets the function the next wake calls and its target (0: none). While no
    // target is set a wake is spent without a call; ArmWake re-arms it.
    void SetWake(WakeFn fn, std::uintptr_t target);
    // Makes `consumer` (any non-null token, such as the consumer's address) the
    // feed's one consumer. True when the feed had none or already had this one;
    // false, changing nothing, while another holds it.
    bool ClaimConsumer(const void* consumer);
    // Frees the feed and clears its wake, when `consumer` holds it; otherwise
    // does nothing, so another consumer's wake is never cleared.
    void ReleaseConsumer(const void* consumer);

private:
    struct Ring {
        // Written by the producer that owns the ring (nextHead and limit only
        // by one that pushes through CSampleFeed::Push).
        alignas(64) std::atomic<std::uint64_t> head{0};
        std::uint64_t nextHead = 0; // the producer's own copy of `head`
        std::uint64_t limit = 0;    // pushes are free while nextHead is below it
        double* cellsAt = nullptr;
        // The widest row pushed into the ring so far: every cell of a row
        // at and beyond it still holds the NaN it started with. Written
        // only by the owner, before the `head` that publishes the row.
        // Value i of the row in slot s is cells[i * capacity + s].
        std::atomic<int> given{1};
        std::atomic<std::uint64_t> refused{0};
        // Set by the consumer when it goes idle, cleared by the first push
        // after, which wakes it. Kept beside `head`, which every push writes.
        std::atomic<bool> armed{true};
        // Written by the consumer.
        alignas(64) std::atomic<std::uint64_t> tail{0};
        // The token of the thread that owns the ring; 0 while free.
        alignas(64) std::atomic<std::uint64_t> owner{0};
        std::unique_ptr<double[]> cells;
    };

    // The ring a thread last pushed into, so that a push finds it without a search.
    struct ThreadCache {
        const CSampleFeed* feed = nullptr;
        std::uint64_t serial = 0;
        Ring* ring = nullptr;
    };
    static constinit thread_local ThreadCache t_threadCache;

    // The calling thread's ring in this feed, claimed on its first push; null
    // when every ring belongs to another thread.
    Ring* RingOfThisThread();
    Ring* ClaimRing();
    Ring* TakeFreeRing(std::uint64_t token);
    bool Reserve(Ring& ring, std::uint64_t& head);
    bool Refill(Ring& ring);
    // The cell of value 0 of the row `head` goes into; value i is
    // m_capacity * i further on.
    double* CellOf(Ring& ring, std::uint64_t head) const;
    void Publish(Ring& ring, std::uint64_t head, bool fence);
    void WakeIfArmed(Ring& ring);
    // Writes `count` values into a row's cells and NaN into the rest of those
    // an earlier, wider row wrote (the others are NaN already).
    static void WriteRow(Ring& ring, double* cells, std::size_t columnStride, const double* values,
                         int count);
    void Refuse(Ring* ring, std::uint64_t rows = 1);
    // Copies the row whose value 0 is at `cell` into the consumer's row of
    // GetValuesPerRow() values, for a sink that takes rows whole.
    const double* GatherRow(const double* cell, int given);

    const int m_valuesPerRow;
    const std::size_t m_capacity;
    const std::uint64_t m_mask;
    const int m_maxProducers;
    // Tells a thread's cached ring from one of an earlier feed at the same address.
    const std::uint64_t m_serial;
    // Whether producers need a full fence between publishing a row and looking
    // at the wake flag: where the system has no process-wide barrier for the
    // consumer to use.
    const bool m_producersFence;
    std::unique_ptr<Ring[]> m_rings;
    std::atomic<std::uint64_t> m_refusedWithoutRing{0};
    // The consumer's: a row copied out whole, and how many of its values a
    // copy may have written (the rest are NaN).
    std::unique_ptr<double[]> m_gathered;
    int m_gatheredGiven = 0;
    std::atomic<std::uint64_t> m_taken{0};
    alignas(64) std::atomic<bool> m_wakeSent{false}; // a wake went out since ArmWake
    std::atomic<WakeFn> m_wakeFn{nullptr};
    std::atomic<std::uintptr_t> m_wakeTarget{0};
    std::atomic<const void*> m_consumer{nullptr};
};

// --- Inline paths: the push and the drain ---------------------------------------

inline void CSampleFeed::WriteRow(Ring& ring, double* cells, std::size_t columnStride,
                                  const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        cells[static_cast<std::size_t>(i) * columnStride] = values[i];
    }
    // Only the owner writes `given`, so its own relaxed load is exact.
    const int given = ring.given.load(std::memory_order_relaxed);
    if (count < given) [[unlikely]] {
        for (int i = count; i < given; ++i) {
            cells[static_cast<std::size_t>(i) * columnStride] =
                std::numeric_limits<double>::quiet_NaN();
        }
    } else if (count > given) [[unlikely]] {
        // Published by the release store of `head` that follows.
        ring.given.store(count, std::memory_order_relaxed);
    }
}

inline CSampleFeed::Ring* CSampleFeed::RingOfThisThread() {
    const ThreadCache& cache = t_threadCache;
    if (cache.feed == this && cache.serial == m_serial) [[likely]] {
        return cache.ring;
    }
    return ClaimRing();
}

inline bool CSampleFeed::Reserve(Ring& ring, std::uint64_t& head) {
    head = ring.nextHead;
    // The consumer's index is looked at only when the space last seen is used up.
    return head < ring.limit || Refill(ring);
}

inline double* CSampleFeed::CellOf(Ring& ring, std::uint64_t head) const {
    return ring.cellsAt + (head & m_mask);
}

inline void CSampleFeed::Publish(Ring& ring, std::uint64_t head, bool fence) {
    // The consumer arms the flag and then looks at the rings; a producer
    // publishes and then looks at the flag. One of the two must see the
    // other's store, which takes a store-load barrier on both sides. The
    // consumer's is a process-wide one (ArmWake), so the producer's is only a
    // compiler barrier; where the system lacks it, both sides use
    // sequentially consistent operations instead.
    bool armed = false;
    if (fence) [[unlikely]] {
        ring.head.exchange(head + 1, std::memory_order_seq_cst);
        armed = ring.armed.load(std::memory_order_seq_cst);
    } else {
        ring.head.store(head + 1, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        armed = ring.armed.load(std::memory_order_relaxed);
    }
    if (armed) [[unlikely]] {
        WakeIfArmed(ring);
    }
}

inline bool CSampleFeed::Push(double value) {
    Ring* ring = RingOfThisThread();
    std::uint64_t head = 0;
    if (ring == nullptr || !Reserve(*ring, head)) [[unlikely]] {
        Refuse(ring);
        return false;
    }
    WriteRow(*ring, CellOf(*ring, head), m_capacity, &value, 1);
    ring->nextHead = head + 1;
    Publish(*ring, head, m_producersFence);
    return true;
}

inline bool CSampleFeed::Push(const double* values, int count) {
    Ring* ring = RingOfThisThread();
    std::uint64_t head = 0;
    if (values == nullptr || count < 1 || count > m_valuesPerRow || ring == nullptr ||
        !Reserve(*ring, head)) [[unlikely]] {
        Refuse(ring);
        return false;
    }
    WriteRow(*ring, CellOf(*ring, head), m_capacity, values, count);
    ring->nextHead = head + 1;
    Publish(*ring, head, m_producersFence);
    return true;
}

inline bool CSampleFeed::CProducer::Push(double value) {
    const std::uint64_t head = m_next;
    if (head < m_fastLimit) [[likely]] {
        // One value a row, no fence, room known: the store, the index and a
        // look at the wake flag. Everything else goes the long way.
        Ring* ring = m_ring;
        m_next = head + 1;
        m_cells[head & m_mask] = value;
        ring->head.store(head + 1, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (ring->armed.load(std::memory_order_relaxed)) [[unlikely]] {
            m_feed->WakeIfArmed(*ring);
        }
        return true;
    }
    return PushRow(&value, 1);
}

inline bool CSampleFeed::CProducer::Push(const double* values, int count) {
    return PushRow(values, count);
}

template <class Sink> std::size_t CSampleFeed::Drain(Sink&& sink) {
    std::size_t total = 0;
    for (int r = 0; r < m_maxProducers; ++r) {
        Ring& ring = m_rings[static_cast<std::size_t>(r)];
        const std::uint64_t tail = ring.tail.load(std::memory_order_relaxed);
        const std::uint64_t head = ring.head.load(std::memory_order_acquire);
        if (head == tail) {
            continue;
        }
        // At least as wide as every row up to `head`: stored before it.
        const int given = ring.given.load(std::memory_order_relaxed);
        // At most two runs: up to the end of the ring's memory, then from its start.
        std::uint64_t at = tail;
        while (at != head) {
            const std::uint64_t index = at & m_mask;
            const std::uint64_t run = std::min<std::uint64_t>(head - at, m_capacity - index);
            const double* cells = &ring.cells[index];
            if constexpr (std::is_invocable_v<Sink&, const double*, std::size_t, std::size_t,
                                              int>) {
                sink(cells, static_cast<std::size_t>(run), m_capacity, given);
            } else if (m_valuesPerRow == 1) {
                sink(cells, static_cast<std::size_t>(run));
            } else {
                for (std::uint64_t k = 0; k < run; ++k) {
                    sink(static_cast<const double*>(GatherRow(cells + k, given)), std::size_t{1});
                }
            }
            at += run;
        }
        ring.tail.store(head, std::memory_order_release);
        total += static_cast<std::size_t>(head - tail);
    }
    if (total > 0) {
        m_taken.store(m_taken.load(std::memory_order_relaxed) + total, std::memory_order_relaxed);
    }
    return total;
}
