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
// Waking the consumer: the feed holds an armed flag. The first push after the
// consumer armed it calls the wake function once (the chart's posts one window
// message); further pushes see the flag cleared and call nothing, so producers
// never post per sample. The consumer re-arms the flag when it has drained
// everything and goes idle (ArmWake), and checks once more for rows that came
// in meanwhile.
//
// Threads: Push, GetRefusedCount, GetPushedCount and GetTakenCount are for any
// thread. Drain, HasRows, ArmWake and SetWake are for the one consumer thread.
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

class CSampleFeed {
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

    // Pushes refused since construction (full ring, no ring left, bad row).
    std::uint64_t GetRefusedCount() const;
    // Rows accepted since construction.
    std::uint64_t GetPushedCount() const;
    // Rows the consumer has drained since construction.
    std::uint64_t GetTakenCount() const;

    int GetValuesPerRow() const { return m_width; }
    std::size_t GetCapacity() const { return m_capacity; }
    int GetMaxProducers() const { return m_producers; }

    // --- The consumer thread ------------------------------------------------------
    // Hands every row waiting now to `sink(const double* rows, std::size_t rowCount)`
    // as contiguous runs (row-major, GetValuesPerRow() values a row), then frees
    // them for the producers. Returns the number of rows handed over.
    template <class Sink> std::size_t Drain(Sink&& sink);
    // Whether any ring holds rows not yet drained.
    bool HasRows() const;
    // Re-arms the wake for the next push and returns whether rows came in
    // meanwhile (the consumer should then drain again rather than sleep).
    bool ArmWake();
    // Sets the function the next wake calls and its target (0: none). While no
    // target is set a wake is spent without a call; ArmWake re-arms it.
    void SetWake(WakeFn fn, std::uintptr_t target);

private:
    struct Ring {
        // Written by the producer that owns the ring.
        alignas(64) std::atomic<std::uint64_t> head{0};
        std::uint64_t tailSeen = 0; // the producer's last look at `tail`
        std::atomic<std::uint64_t> refused{0};
        // Written by the consumer.
        alignas(64) std::atomic<std::uint64_t> tail{0};
        // The token of the thread that owns the ring; 0 while free.
        alignas(64) std::atomic<std::uint64_t> owner{0};
        std::unique_ptr<double[]> cells;
    };

    // The calling thread's ring in this feed, claimed on its first push; null
    // when every ring belongs to another thread.
    Ring* RingOfThisThread();
    Ring* ClaimRing();
    bool Reserve(Ring& ring, std::uint64_t& head);
    void Publish(Ring& ring, std::uint64_t head);
    void WakeIfArmed();
    void Refuse(Ring* ring);

    const int m_width;
    const std::size_t m_capacity;
    const std::uint64_t m_mask;
    const int m_producers;
    // Tells a thread's cached ring from one of an earlier feed at the same address.
    const std::uint64_t m_serial;
    std::unique_ptr<Ring[]> m_rings;
    std::atomic<std::uint64_t> m_refusedWithoutRing{0};
    std::atomic<std::uint64_t> m_taken{0};
    alignas(64) std::atomic<bool> m_wakeArmed{true};
    std::atomic<WakeFn> m_wakeFn{nullptr};
    std::atomic<std::uintptr_t> m_wakeTarget{0};
};

// --- Inline paths: the push and the drain ---------------------------------------

namespace sample_feed_detail {

// The ring a thread last pushed into, so that a push finds it without a search.
struct ThreadCache {
    const CSampleFeed* feed = nullptr;
    std::uint64_t serial = 0;
    void* ring = nullptr;
};
inline thread_local ThreadCache t_cache;

// Whether producers need a full fence between publishing a row and looking at
// the wake flag: until the consumer's process-wide barrier is known to work
// (the first feed's constructor finds out), and for good where it does not.
inline std::atomic<bool> g_producersFence{true};

} // namespace sample_feed_detail

inline CSampleFeed::Ring* CSampleFeed::RingOfThisThread() {
    const sample_feed_detail::ThreadCache& cache = sample_feed_detail::t_cache;
    if (cache.feed == this && cache.serial == m_serial) {
        return static_cast<Ring*>(cache.ring);
    }
    return ClaimRing();
}

inline bool CSampleFeed::Reserve(Ring& ring, std::uint64_t& head) {
    head = ring.head.load(std::memory_order_relaxed);
    if (head - ring.tailSeen >= m_capacity) {
        ring.tailSeen = ring.tail.load(std::memory_order_acquire);
        if (head - ring.tailSeen >= m_capacity) {
            return false;
        }
    }
    return true;
}

inline void CSampleFeed::Publish(Ring& ring, std::uint64_t head) {
    // The consumer arms the flag and then looks at the rings; a producer
    // publishes and then looks at the flag. One of the two must see the
    // other's store, which takes a store-load barrier on both sides. The
    // consumer's is a process-wide one (ArmWake), so the producer's is only a
    // compiler barrier; where the system lacks it, both sides use
    // sequentially consistent operations instead.
    bool armed = false;
    if (sample_feed_detail::g_producersFence.load(std::memory_order_relaxed)) {
        ring.head.exchange(head + 1, std::memory_order_seq_cst);
        armed = m_wakeArmed.load(std::memory_order_seq_cst);
    } else {
        ring.head.store(head + 1, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        armed = m_wakeArmed.load(std::memory_order_relaxed);
    }
    if (armed) {
        WakeIfArmed();
    }
}

inline bool CSampleFeed::Push(double value) {
    Ring* ring = RingOfThisThread();
    std::uint64_t head = 0;
    if (ring == nullptr || !Reserve(*ring, head)) {
        Refuse(ring);
        return false;
    }
    double* cell = &ring->cells[(head & m_mask) * static_cast<std::size_t>(m_width)];
    cell[0] = value;
    for (int i = 1; i < m_width; ++i) {
        cell[i] = std::numeric_limits<double>::quiet_NaN();
    }
    Publish(*ring, head);
    return true;
}

inline bool CSampleFeed::Push(const double* values, int count) {
    Ring* ring = RingOfThisThread();
    std::uint64_t head = 0;
    if (values == nullptr || count < 1 || count > m_width || ring == nullptr ||
        !Reserve(*ring, head)) {
        Refuse(ring);
        return false;
    }
    double* cell = &ring->cells[(head & m_mask) * static_cast<std::size_t>(m_width)];
    for (int i = 0; i < count; ++i) {
        cell[i] = values[i];
    }
    for (int i = count; i < m_width; ++i) {
        cell[i] = std::numeric_limits<double>::quiet_NaN();
    }
    Publish(*ring, head);
    return true;
}

template <class Sink> std::size_t CSampleFeed::Drain(Sink&& sink) {
    std::size_t total = 0;
    const auto width = static_cast<std::size_t>(m_width);
    for (int r = 0; r < m_producers; ++r) {
        Ring& ring = m_rings[static_cast<std::size_t>(r)];
        const std::uint64_t tail = ring.tail.load(std::memory_order_relaxed);
        const std::uint64_t head = ring.head.load(std::memory_order_acquire);
        if (head == tail) {
            continue;
        }
        // At most two runs: up to the end of the ring's memory, then from its start.
        std::uint64_t at = tail;
        while (at != head) {
            const std::uint64_t index = at & m_mask;
            const std::uint64_t run = std::min<std::uint64_t>(head - at, m_capacity - index);
            sink(static_cast<const double*>(&ring.cells[index * width]),
                 static_cast<std::size_t>(run));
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
