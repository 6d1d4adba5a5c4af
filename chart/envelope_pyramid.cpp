#include "chart/envelope_pyramid.h"

#include "platform/core/verify.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kFirstBlock = std::uint64_t{1} << CEnvelopePyramid::kFirstLevel;

// An envelope while it is gathered: no value is min +inf, max -inf, so that
// folding needs no test for "empty"; NaN fails both comparisons and stays out.
struct Gathered {
    double min = kInf;
    double max = -kInf;
    double last = kGap;

    void Take(double value) {
        min = value < min ? value : min;
        max = value > max ? value : max;
    }
    // `newer` covers steps after these.
    void Then(double newerMin, double newerMax, double newerLast) {
        min = newerMin < min ? newerMin : min;
        max = newerMax > max ? newerMax : max;
        last = std::isnan(newerLast) ? last : newerLast;
    }
    void TakeStep(const StepValues& step) {
        Take(step.value);
        Take(step.min);
        Take(step.max);
        last = std::isnan(step.value) ? last : step.value;
    }
    BinEnvelope Result() const {
        BinEnvelope envelope;
        if (min <= max) {
            envelope.min = min;
            envelope.max = max;
        }
        envelope.last = last;
        return envelope;
    }
};

// A piece of a run: one step (level < 0) or one block of a level. No
// initialisers: a query fills its arrays of pieces only as far as their
// counts, and clearing their 2.4 KB on every query cost more than folding the
// pieces.
struct Piece {
    int level;
    std::uint64_t index;
};

// At most 7 ragged steps and one block per level at each end, and two at the top.
constexpr std::size_t kMostPieces = 8 + 64 + 2;

struct Pieces {
    std::array<Piece, kMostPieces> older;
    std::array<Piece, kMostPieces> newer; // newest first
    std::size_t olderCount = 0;
    std::size_t newerCount = 0;
    void AddOlder(int level, std::uint64_t index) { older[olderCount++] = {level, index}; }
    void AddNewer(int level, std::uint64_t index) { newer[newerCount++] = {level, index}; }
};

} // namespace

void CEnvelopePyramid::Reshape(std::size_t length, int traces) {
    std::vector<Level> levels;
    for (int level = kFirstLevel; level < 64 && (std::uint64_t{1} << level) <= length; ++level) {
        const std::uint64_t size = std::uint64_t{1} << level;
        Level ring;
        ring.capacity = static_cast<std::size_t>(length / size) + 1;
        const std::size_t entries = ring.capacity * static_cast<std::size_t>(traces);
        ring.blocks.assign(entries, Block{kInf, -kInf, kGap});
        const auto index = static_cast<std::size_t>(level - kFirstLevel);
        if (index < m_levels.size()) {
            // Keep the newest blocks both rings can hold, each at the slot its number gives.
            const Level& old = m_levels[index];
            const std::uint64_t complete = m_total / size;
            const std::uint64_t keep =
                std::min<std::uint64_t>({complete, std::min(old.capacity, ring.capacity)});
            for (std::uint64_t block = complete - keep; block < complete; ++block) {
                for (int t = 0; t < std::min(traces, m_traces); ++t) {
                    const std::size_t from = Entry(old, block, t);
                    const std::size_t to = static_cast<std::size_t>(block % ring.capacity) *
                                               static_cast<std::size_t>(traces) +
                                           static_cast<std::size_t>(t);
                    ring.blocks[to] = old.blocks[from];
                }
            }
        }
        levels.push_back(std::move(ring));
    }
    m_levels = std::move(levels);
    const auto traceCount = static_cast<std::size_t>(traces);
    m_accumulatedMin.resize(traceCount, kInf);
    m_accumulatedMax.resize(traceCount, -kInf);
    m_accumulatedLast.resize(traceCount, kGap);
    m_traces = traces;
    m_length = length;
    ForgetBins();
}

void CEnvelopePyramid::ForgetBins() {
    m_rememberedZoom = 0;
    m_rememberedNumbers.clear();
    m_rememberedEnvelopes.clear();
}

std::size_t CEnvelopePyramid::GetBlockCapacity() const {
    std::size_t blocks = 0;
    for (const Level& level : m_levels) {
        blocks += level.capacity;
    }
    return blocks;
}

void CEnvelopePyramid::SetCapacity(std::size_t steps) {
    steps = std::max<std::size_t>(steps, 1);
    if (steps == m_length) {
        return;
    }
    m_count = std::min(m_count, steps);
    Reshape(steps, m_traces);
}

void CEnvelopePyramid::AddTrace() {
    Reshape(m_length, m_traces + 1);
}

void CEnvelopePyramid::Clear() {
    // The block being gathered straddles the new oldest step, so nothing
    // made of it is ever read; start it afresh all the same.
    m_count = 0;
    ResetAccumulator();
}

void CEnvelopePyramid::Enable(bool enabled) {
    if (enabled && !m_enabled) {
        m_validFrom = m_total;
        ResetAccumulator();
    }
    m_enabled = enabled;
}

void CEnvelopePyramid::ResetAccumulator() {
    std::fill(m_accumulatedMin.begin(), m_accumulatedMin.end(), kInf);
    std::fill(m_accumulatedMax.begin(), m_accumulatedMax.end(), -kInf);
    std::fill(m_accumulatedLast.begin(), m_accumulatedLast.end(), kGap);
}

void CEnvelopePyramid::Append(const double* values, const double* mins, const double* maxs,
                              int traces) {
    if (m_enabled) {
        const int given = values ? std::clamp(traces, 0, m_traces) : 0;
        if (!mins && !maxs) {
            // A step of one sample: its value is its envelope. The common
            // case, kept to one fold per trace.
            for (int t = 0; t < given; ++t) {
                const auto i = static_cast<std::size_t>(t);
                const double value = values[i];
                const double low = m_accumulatedMin[i];
                const double high = m_accumulatedMax[i];
                m_accumulatedMin[i] = value < low ? value : low;
                m_accumulatedMax[i] = value > high ? value : high;
                m_accumulatedLast[i] = std::isnan(value) ? m_accumulatedLast[i] : value;
            }
        }
        for (int t = 0; t < given && (mins || maxs); ++t) {
            const auto i = static_cast<std::size_t>(t);
            const double value = values[i];
            const double low = mins ? mins[i] : value;
            const double high = maxs ? maxs[i] : value;
            Gathered g{m_accumulatedMin[i], m_accumulatedMax[i], m_accumulatedLast[i]};
            g.Take(value);
            // As the history keeps it: an envelope without both ends is none.
            if (low <= high) {
                g.Take(low);
                g.Take(high);
            }
            m_accumulatedMin[i] = g.min;
            m_accumulatedMax[i] = g.max;
            m_accumulatedLast[i] = std::isnan(value) ? g.last : value;
        }
    }
    ++m_total;
    m_count = std::min(m_count + 1, m_length);
    if (m_total % kFirstBlock != 0) {
        return;
    }
    if (m_enabled && !m_levels.empty()) {
        StoreBlock(0, m_total / kFirstBlock - 1);
    }
    ResetAccumulator();
}

void CEnvelopePyramid::StoreBlock(int level, std::uint64_t block) {
    Level& ring = m_levels[static_cast<std::size_t>(level)];
    // One division per block, not per trace: the traces of a block lie together.
    Block* to = &ring.blocks[Entry(ring, block, 0)];
    const auto traces = static_cast<std::size_t>(m_traces);
    if (level == 0) {
        for (std::size_t t = 0; t < traces; ++t) {
            to[t] = {m_accumulatedMin[t], m_accumulatedMax[t], m_accumulatedLast[t]};
        }
    } else {
        const Level& below = m_levels[static_cast<std::size_t>(level - 1)];
        const Block* older = &below.blocks[Entry(below, 2 * block, 0)];
        const Block* newer = &below.blocks[Entry(below, 2 * block + 1, 0)];
        for (std::size_t t = 0; t < traces; ++t) {
            Gathered g{older[t].min, older[t].max, older[t].last};
            g.Then(newer[t].min, newer[t].max, newer[t].last);
            to[t] = {g.min, g.max, g.last};
        }
    }
    // The block ends its parent when it is the second of a pair.
    const auto next = static_cast<std::size_t>(level + 1);
    if (block % 2 == 1 && next < m_levels.size()) {
        StoreBlock(level + 1, block / 2);
    }
}

void CEnvelopePyramid::Fold(const CStepReader& steps, std::uint64_t begin, std::uint64_t end,
                            int firstTrace, int traceCount, BinEnvelope* out) const {
    // Gathered in place: no value is min +inf, max -inf until the end.
    std::span<BinEnvelope> gathered(out, static_cast<std::size_t>(traceCount));
    for (BinEnvelope& e : gathered) {
        e = {kInf, -kInf, kGap};
    }
    auto takeStep = [&](std::uint64_t step) {
        for (int i = 0; i < traceCount; ++i) {
            Gathered g{gathered[static_cast<std::size_t>(i)].min,
                       gathered[static_cast<std::size_t>(i)].max,
                       gathered[static_cast<std::size_t>(i)].last};
            g.TakeStep(steps.ReadStep(firstTrace + i, step));
            gathered[static_cast<std::size_t>(i)] = {g.min, g.max, g.last};
        }
    };
    auto takeBlock = [&](const Level& ring, std::size_t base) {
        for (int i = 0; i < traceCount; ++i) {
            const std::size_t entry = base + static_cast<std::size_t>(firstTrace + i);
            BinEnvelope& e = gathered[static_cast<std::size_t>(i)];
            const Block& block = ring.blocks[entry];
            const double low = block.min;
            const double high = block.max;
            const double last = block.last;
            e.min = low < e.min ? low : e.min;
            e.max = high > e.max ? high : e.max;
            e.last = std::isnan(last) ? e.last : last;
        }
    };

    std::uint64_t low = std::max(begin, GetFirst());
    std::uint64_t high = std::min(end, m_total);
    // Steps no block made while switched on covers are read one by one.
    const std::uint64_t usable = m_enabled ? std::max(GetFirst(), m_validFrom) : high;
    while (low < high && low < usable) {
        takeStep(low++);
    }
    // The run's pieces, the older end in order and the newer end newest
    // first, then folded oldest first so that `last` is the newest value.
    Pieces pieces;
    while (low < high && low % kFirstBlock != 0) {
        pieces.AddOlder(-1, low++);
    }
    while (high > low && high % kFirstBlock != 0) {
        pieces.AddNewer(-1, --high);
    }
    const auto levels = static_cast<int>(m_levels.size());
    if (levels == 0) {
        // Fewer stored steps than one block: no run reaches past the ragged ends.
        while (low < high) {
            pieces.AddOlder(-1, low++);
        }
    }
    for (int level = 0; low < high; ++level) {
        // Block sizes are powers of two: shifts and masks, not divisions.
        const int shift = kFirstLevel + level;
        const std::uint64_t size = std::uint64_t{1} << shift;
        const std::uint64_t pairMask = 2 * size - 1;
        if (level + 1 >= levels) {
            // The top level: what is left is less than two of its blocks.
            for (; low < high; low += size) {
                pieces.AddOlder(level, low >> shift);
            }
            break;
        }
        if ((low & pairMask) != 0) {
            pieces.AddOlder(level, low >> shift);
            low += size;
        }
        if ((high & pairMask) != 0 && high > low) {
            high -= size;
            pieces.AddNewer(level, high >> shift);
        }
    }
    auto take = [&](const Piece& piece) {
        if (piece.level < 0) {
            takeStep(piece.index);
            return;
        }
        const Level& ring = m_levels[static_cast<std::size_t>(piece.level)];
        takeBlock(ring, Entry(ring, piece.index, 0));
    };
    for (std::size_t i = 0; i < pieces.olderCount; ++i) {
        take(pieces.older[i]);
    }
    for (std::size_t i = pieces.newerCount; i-- > 0;) {
        take(pieces.newer[i]);
    }
    for (BinEnvelope& e : gathered) {
        if (!(e.min <= e.max)) {
            e.min = e.max = kGap;
        }
    }
}

void CEnvelopePyramid::QueryRange(const CStepReader& steps, std::uint64_t begin, std::uint64_t end,
                                  std::span<BinEnvelope> perTrace) const {
    QUENDREL_VERIFY(perTrace.size() >= static_cast<std::size_t>(m_traces),
                    "an envelope for every trace");
    Fold(steps, begin, end, 0, m_traces, perTrace.data());
}

BinEnvelope CEnvelopePyramid::QueryRange(const CStepReader& steps, int trace, std::uint64_t begin,
                                         std::uint64_t end) const {
    QUENDREL_VERIFY(trace >= 0 && trace < m_traces, "a trace the pyramid holds");
    BinEnvelope envelope;
    Fold(steps, begin, end, trace, 1, &envelope);
    return envelope;
}

BinEnvelope CEnvelopePyramid::QueryBin(const CStepReader& steps, int trace, std::uint64_t zoom,
                                       std::uint64_t bin) const {
    QUENDREL_VERIFY(zoom >= 1, "a zoom of at least one step");
    // Bins past the end of the numbering are empty rather than wrapped.
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t begin = bin > most / zoom ? most : bin * zoom;
    const std::uint64_t end = begin > most - zoom ? most : begin + zoom;
    return QueryRange(steps, trace, begin, end);
}

void CEnvelopePyramid::QueryWholeBin(const CStepReader& steps, std::uint64_t zoom,
                                     std::uint64_t bin, std::span<BinEnvelope> perTrace) const {
    QUENDREL_VERIFY(zoom >= 1, "a zoom of at least one step");
    QUENDREL_VERIFY(perTrace.size() >= static_cast<std::size_t>(m_traces),
                    "an envelope for every trace");
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (bin > most / zoom || bin * zoom > most - zoom) {
        // Past the end of the numbering: empty, as QueryBin has it.
        Fold(steps, most, most, 0, m_traces, perTrace.data());
        return;
    }
    const std::uint64_t begin = bin * zoom;
    const std::uint64_t end = begin + zoom;
    if (begin < GetFirst() || end > m_total) {
        // Partly dropped or still filling: it may yet change.
        Fold(steps, begin, end, 0, m_traces, perTrace.data());
        return;
    }
    constexpr std::uint64_t kNoBin = std::numeric_limits<std::uint64_t>::max();
    const auto traces = static_cast<std::size_t>(m_traces);
    if (m_rememberedZoom != zoom || m_rememberedNumbers.empty()) {
        m_rememberedZoom = zoom;
        m_rememberedNumbers.assign(kRememberedBins, kNoBin);
        m_rememberedEnvelopes.resize(kRememberedBins * traces);
    }
    const auto slot = static_cast<std::size_t>(bin % kRememberedBins);
    BinEnvelope* kept = m_rememberedEnvelopes.data() + slot * traces;
    if (m_rememberedNumbers[slot] != bin) {
        Fold(steps, begin, end, 0, m_traces, kept);
        m_rememberedNumbers[slot] = bin;
    }
    std::copy(kept, kept + traces, perTrace.begin());
}
