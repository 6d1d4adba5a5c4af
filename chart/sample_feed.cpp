#include "chart/sample_feed.h"

#include <bit>
#include <utility>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every feed gets a number of its own, so a thread's cached ring is never
// mistaken for one of a feed that used to live at the same address.
std::atomic<std::uint64_t> g_nextSerial{1};
// Every thread that pushes gets a token of its own, never 0.
std::atomic<std::uint64_t> g_nextToken{1};

std::uint64_t ThisThreadToken() {
    thread_local const std::uint64_t token = g_nextToken.fetch_add(1, std::memory_order_relaxed);
    return token;
}

// The consumer's process-wide barrier: it makes every other running thread
// pass a full barrier, so producers get by with a compiler barrier. Where the
// system lacks it, producers fence themselves.
bool RegisterProcessBarrier() {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) {
        return false;
    }
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

bool HasProcessBarrier() {
    static const bool registered = RegisterProcessBarrier();
    return registered;
}

void ProcessBarrier() {
    if (HasProcessBarrier()) {
        syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    }
}

std::size_t RoundCapacity(std::size_t capacity) {
    return std::bit_ceil(std::max<std::size_t>(capacity, 2));
}

} // namespace

constinit thread_local CSampleFeed::ThreadCache CSampleFeed::t_threadCache;

CSampleFeed::CSampleFeed(int valuesPerRow, std::size_t capacity, int maxProducers)
    : m_valuesPerRow(std::max(valuesPerRow, 1)), m_capacity(RoundCapacity(capacity)),
      m_mask(m_capacity - 1), m_maxProducers(std::max(maxProducers, 1)),
      m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)),
      m_producersFence(!HasProcessBarrier()),
      m_rings(std::make_unique<Ring[]>(static_cast<std::size_t>(m_maxProducers))),
      m_gathered(
          std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(m_valuesPerRow))) {
    std::fill_n(m_gathered.get(), m_valuesPerRow, std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < m_maxProducers; ++r) {
        Ring& ring = m_rings[static_cast<std::size_t>(r)];
        // NaN from the start, so a short row need not write the cells beyond it.
        const std::size_t cells = m_capacity * static_cast<std::size_t>(m_valuesPerRow);
        ring.cells = std::make_unique_for_overwrite<double[]>(cells);
        std::fill_n(ring.cells.get(), cells, std::numeric_limits<double>::quiet_NaN());
        ring.cellsAt = ring.cells.get();
        ring.limit = m_capacity;
    }
}

CSampleFeed::~CSampleFeed() = default;

CSampleFeed::Ring* CSampleFeed::ClaimRing() {
    const std::uint64_t token = ThisThreadToken();
    Ring* found = nullptr;
    for (int r = 0; r < m_maxProducers && found == nullptr; ++r) {
        Ring& ring = m_rings[static_cast<std::size_t>(r)];
        if (ring.owner.load(std::memory_order_acquire) == token) {
            found = &ring;
        }
    }
    if (found == nullptr) {
        found = TakeFreeRing(token);
    }
    if (found != nullptr) {
        t_threadCache = {this, m_serial, found};
    }
    return found;
}

CSampleFeed::Ring* CSampleFeed::TakeFreeRing(std::uint64_t token) {
    // An empty ring first: one a closed producer gave back may still hold rows
    // waiting for the consumer, which would leave the newcomer less room.
    for (const bool emptyOnly : {true, false}) {
        for (int r = 0; r < m_maxProducers; ++r) {
            Ring& ring = m_rings[static_cast<std::size_t>(r)];
            if (emptyOnly && ring.head.load(std::memory_order_acquire) !=
                                 ring.tail.load(std::memory_order_acquire)) {
                continue;
            }
            std::uint64_t owner = 0;
            if (ring.owner.compare_exchange_strong(owner, token, std::memory_order_acq_rel)) {
                // A ring given back goes on from where its producer stopped.
                ring.nextHead = ring.head.load(std::memory_order_relaxed);
                ring.limit = ring.tail.load(std::memory_order_acquire) + m_capacity;
                return &ring;
            }
        }
    }
    return nullptr;
}

CSampleFeed::CProducer CSampleFeed::OpenProducer() {
    CProducer producer;
    producer.m_feed = this;
    producer.m_valuesPerRow = m_valuesPerRow;
    producer.m_mask = m_mask;
    producer.m_fence = m_producersFence;

    // A token no thread has: the producer's ring is its own.
    producer.m_ring = TakeFreeRing(g_nextToken.fetch_add(1, std::memory_order_relaxed));
    if (producer.m_ring != nullptr) {
        producer.m_cells = producer.m_ring->cellsAt;
        producer.m_next = producer.m_ring->nextHead;
        producer.m_limit = producer.m_ring->limit;
        producer.m_fastLimit = m_valuesPerRow == 1 && !producer.m_fence ? producer.m_limit : 0;
    }
    return producer;
}

CSampleFeed::CProducer::CProducer(CProducer&& other) noexcept {
    *this = std::move(other);
}

CSampleFeed::CProducer& CSampleFeed::CProducer::operator=(CProducer&& other) noexcept {
    if (this != &other) {
        Close();
        m_feed = other.m_feed;
        m_ring = other.m_ring;
        m_cells = other.m_cells;
        m_mask = other.m_mask;
        m_next = other.m_next;
        m_limit = other.m_limit;
        m_valuesPerRow = other.m_valuesPerRow;
        m_fence = other.m_fence;
        m_fastLimit = other.m_fastLimit;
        other.m_ring = nullptr;
        other.m_cells = nullptr;
        other.m_next = other.m_limit = other.m_fastLimit = 0;
    }
    return *this;
}

bool CSampleFeed::CProducer::PushRow(const double* values, int count) {
    if (m_feed == nullptr) {
        return false;
    }
    if (m_ring == nullptr || values == nullptr || count < 1 || count > m_valuesPerRow) {
        m_feed->Refuse(m_ring);
        return false;
    }
    if (m_next >= m_limit) {
        m_limit = m_ring->tail.load(std::memory_order_acquire) + m_feed->m_capacity;
        if (m_valuesPerRow == 1 && !m_fence) {
            m_fastLimit = m_limit;
        }
        if (m_next >= m_limit) {
            m_feed->Refuse(m_ring);
            return false;
        }
    }
    const std::uint64_t head = m_next++;
    WriteRow(*m_ring, m_cells + (head & m_mask), m_feed->m_capacity, values, count);
    m_feed->Publish(*m_ring, head, m_fence);
    return true;
}

CSampleFeed::CProducer::~CProducer() {
    Close();
}

void CSampleFeed::CProducer::Close() {
    if (m_ring != nullptr) {
        m_ring->nextHead = m_next;
        m_ring->owner.store(0, std::memory_order_release);
        m_ring = nullptr;
    }
}

std::size_t CSampleFeed::PushRows(const double* cells, std::size_t rowCount,
                                  std::size_t columnStride, int count) {
    if (rowCount == 0) {
        return 0;
    }
    Ring* ring = RingOfThisThread();
    if (cells == nullptr || count < 1 || count > m_valuesPerRow || columnStride < rowCount ||
        ring == nullptr) [[unlikely]] {
        Refuse(ring, rowCount);
        return 0;
    }
    const std::uint64_t head = ring->nextHead;
    if (head + rowCount > ring->limit) {
        Refill(*ring);
    }
    const auto taken = static_cast<std::size_t>(
        std::min<std::uint64_t>(rowCount, ring->limit > head ? ring->limit - head : 0));
    if (taken == 0) {
        return 0;
    }
    // Only the owner writes `given`, so its own relaxed load is exact.
    const int given = ring->given.load(std::memory_order_relaxed);
    const int written = std::max(count, given);
    // At most two runs of each column: up to the end of the ring's memory,
    // then from its start.
    const std::size_t index = static_cast<std::size_t>(head & m_mask);
    const std::size_t first = std::min(taken, m_capacity - index);
    for (int i = 0; i < written; ++i) {
        double* column = ring->cellsAt + static_cast<std::size_t>(i) * m_capacity;
        if (i < count) {
            const double* from = cells + static_cast<std::size_t>(i) * columnStride;
            std::copy_n(from, first, column + index);
            std::copy_n(from + first, taken - first, column);
        } else {
            // Cells an earlier, wider row wrote.
            std::fill_n(column + index, first, std::numeric_limits<double>::quiet_NaN());
            std::fill_n(column, taken - first, std::numeric_limits<double>::quiet_NaN());
        }
    }
    if (count > given) {
        // Published by the release store of `head` that follows.
        ring->given.store(count, std::memory_order_relaxed);
    }
    ring->nextHead = head + taken;
    Publish(*ring, head + taken - 1, m_producersFence);
    return taken;
}

bool CSampleFeed::Refill(Ring& ring) {
    ring.limit = ring.tail.load(std::memory_order_acquire) + m_capacity;
    return ring.nextHead < ring.limit;
}

const double* CSampleFeed::GatherRow(const double* cell, int given) {
    // Values beyond this ring's rows may hold another ring's wider row.
    m_gatheredGiven = std::max(m_gatheredGiven, given);
    for (int i = 0; i < m_gatheredGiven; ++i) {
        m_gathered[static_cast<std::size_t>(i)] = cell[static_cast<std::size_t>(i) * m_capacity];
    }
    return m_gathered.get();
}

void CSampleFeed::Refuse(Ring* ring, std::uint64_t rows) {
    // Only the ring's owner counts into it, so a plain increment will do.
    if (ring != nullptr) {
        ring->refused.store(ring->refused.load(std::memory_order_relaxed) + rows,
                            std::memory_order_relaxed);
    } else {
        m_refusedWithoutRing.fetch_add(rows, std::memory_order_relaxed);
    }
}

void CSampleFeed::WakeIfArmed(Ring& ring) {
    if (!ring.armed.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    // One wake for the consumer, whichever ring saw its flag first: it drains
    // every ring when it wakes.
    if (m_wakeSent.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    const WakeFn fn = m_wakeFn.load(std::memory_order_acquire);
    const std::uintptr_t target = m_wakeTarget.load(std::memory_order_acquire);
    if (fn != nullptr && target != 0) {
        fn(target);
    }
}

std::uint64_t CSampleFeed::GetRefusedCount() const {
    std::uint64_t refused = m_refusedWithoutRing.load(std::memory_order_relaxed);
    for (int r = 0; r < m_maxProducers; ++r) {
        refused += m_rings[static_cast<std::size_t>(r)].refused.load(std::memory_order_relaxed);
    }
    return refused;
}

std::uint64_t CSampleFeed::GetPushedCount() const {
    std::uint64_t pushed = 0;
    for (int r = 0; r < m_maxProducers; ++r) {
        pushed += m_rings[static_cast<std::size_t>(r)].head.load(std::memory_order_acquire);
    }
    return pushed;
}

std::uint64_t CSampleFeed::GetTakenCount() const {
    return m_taken.load(std::memory_order_relaxed);
}

bool CSampleFeed::HasRows() const {
    for (int r = 0; r < m_maxProducers; ++r) {
        const Ring& ring = m_rings[static_cast<std::size_t>(r)];
        if (ring.head.load(std::memory_order_seq_cst) !=
            ring.tail.load(std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

bool CSampleFeed::ArmWake() {
    m_wakeSent.store(false, std::memory_order_seq_cst);
    for (int r = 0; r < m_maxProducers; ++r) {
        m_rings[static_cast<std::size_t>(r)].armed.store(true, std::memory_order_seq_cst);
    }
    // Pairs with the producers' barrier between publishing and looking at the
    // flag: either a producer sees the flag armed and wakes us, or we see its
    // row. Without the process-wide barrier, the sequentially consistent store
    // above and loads in HasRows pair with the producers' own.
    ProcessBarrier();
    return HasRows();
}

void CSampleFeed::SetWake(WakeFn fn, std::uintptr_t target) {
    m_wakeFn.store(fn, std::memory_order_release);
    m_wakeTarget.store(target, std::memory_order_release);
}

bool CSampleFeed::ClaimConsumer(const void* consumer) {
    const void* held = nullptr;
    return consumer != nullptr &&
           (m_consumer.compare_exchange_strong(held, consumer, std::memory_order_acq_rel) ||
            held == consumer);
}

void CSampleFeed::ReleaseConsumer(const void* consumer) {
    // Only the holder lets go, and its wake is cleared before the feed is free,
    // so the next consumer's wake is never cleared.
    if (consumer != nullptr && m_consumer.load(std::memory_order_acquire) == consumer) {
        SetWake(nullptr, 0);
        m_consumer.store(nullptr, std::memory_order_release);
    }
}
