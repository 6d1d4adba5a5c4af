#include "chart/sample_feed.h"

#include <bit>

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

CSampleFeed::CSampleFeed(int valuesPerRow, std::size_t capacity, int maxProducers)
    : m_width(std::max(valuesPerRow, 1)), m_capacity(RoundCapacity(capacity)),
      m_mask(m_capacity - 1), m_producers(std::max(maxProducers, 1)),
      m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)),
      m_rings(std::make_unique<Ring[]>(static_cast<std::size_t>(m_producers))) {
    if (HasProcessBarrier()) {
        sample_feed_detail::g_producersFence.store(false, std::memory_order_relaxed);
    }
    for (int r = 0; r < m_producers; ++r) {
        m_rings[static_cast<std::size_t>(r)].cells =
            std::make_unique<double[]>(m_capacity * static_cast<std::size_t>(m_width));
    }
}

CSampleFeed::~CSampleFeed() = default;

CSampleFeed::Ring* CSampleFeed::ClaimRing() {
    const std::uint64_t token = ThisThreadToken();
    Ring* found = nullptr;
    for (int r = 0; r < m_producers && found == nullptr; ++r) {
        Ring& ring = m_rings[static_cast<std::size_t>(r)];
        std::uint64_t owner = ring.owner.load(std::memory_order_acquire);
        if (owner == token) {
            found = &ring;
        } else if (owner == 0 &&
                   ring.owner.compare_exchange_strong(owner, token, std::memory_order_acq_rel)) {
            found = &ring;
        }
    }
    if (found != nullptr) {
        sample_feed_detail::t_cache = {this, m_serial, found};
    }
    return found;
}

void CSampleFeed::Refuse(Ring* ring) {
    // Only the ring's owner counts into it, so a plain increment will do.
    if (ring != nullptr) {
        ring->refused.store(ring->refused.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
    } else {
        m_refusedWithoutRing.fetch_add(1, std::memory_order_relaxed);
    }
}

void CSampleFeed::WakeIfArmed() {
    if (!m_wakeArmed.exchange(false, std::memory_order_acq_rel)) {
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
    for (int r = 0; r < m_producers; ++r) {
        refused += m_rings[static_cast<std::size_t>(r)].refused.load(std::memory_order_relaxed);
    }
    return refused;
}

std::uint64_t CSampleFeed::GetPushedCount() const {
    std::uint64_t pushed = 0;
    for (int r = 0; r < m_producers; ++r) {
        pushed += m_rings[static_cast<std::size_t>(r)].head.load(std::memory_order_acquire);
    }
    return pushed;
}

std::uint64_t CSampleFeed::GetTakenCount() const {
    return m_taken.load(std::memory_order_relaxed);
}

bool CSampleFeed::HasRows() const {
    for (int r = 0; r < m_producers; ++r) {
        const Ring& ring = m_rings[static_cast<std::size_t>(r)];
        if (ring.head.load(std::memory_order_seq_cst) !=
            ring.tail.load(std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

bool CSampleFeed::ArmWake() {
    m_wakeArmed.store(true, std::memory_order_seq_cst);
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
