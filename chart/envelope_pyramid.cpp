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

// A piece of a run: one step (level < 0) or one block of a level.
struct Piece {
    int level = -1;
    std::uint64_t index = 0;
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
        ring.mins.assign(entries, kInf);
        ring.maxs.assign(entries, -kInf);
        ring.lasts.assign(entries, kGap);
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
                    ring.mins[to] = old.mins[from];
                    ring.maxs[to] = old.maxs[from];
                    ring.lasts[to] = old.lasts[from];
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
}

std::size_t CEnvelopePyramid::GetBlockCapacity() const {
    std::size_t blocks = 0;
    for (const Level& level : m_levels) {
        blocks += level.capacity;
    }
    return blocks;
}

void CEnvelopePyramid::SetLength(std::size_t steps) {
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
        for (int t = 0; t < given; ++t) {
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
    for (int t = 0; t < m_traces; ++t) {
        const std::size_t to = Entry(ring, block, t);
        if (level == 0) {
            const auto i = static_cast<std::size_t>(t);
            ring.mins[to] = m_accumulatedMin[i];
            ring.maxs[to] = m_accumulatedMax[i];
            ring.lasts[to] = m_accumulatedLast[i];
        } else {
            const Level& below = m_levels[static_cast<std::size_t>(level - 1)];
            const std::size_t older = Entry(below, 2 * block, t);
            const std::size_t newer = Entry(below, 2 * block + 1, t);
            Gathered g{below.mins[older], below.maxs[older], below.lasts[older]};
            g.Then(below.mins[newer], below.maxs[newer], below.lasts[newer]);
            ring.mins[to] = g.min;
            ring.maxs[to] = g.max;
            ring.lasts[to] = g.last;
        }
    }
    // The block ends its parent when it is the second of a pair.
    const auto next = static_cast<std::size_t>(level + 1);
    if (block % 2 == 1 && next < m_levels.size()) {
        StoreBlock(level + 1, block / 2);
    }
}

template <class Fold>
void CEnvelopePyramid::Decompose(std::uint64_t begin, std::uint64_t end, Fold&& fold) const {
    std::uint64_t low = std::max(begin, GetFirst());
    std::uint64_t high = std::min(end, m_total);
    // Steps no block made while switched on covers are read one by one.
    const std::uint64_t usable = m_enabled ? std::max(GetFirst(), m_validFrom) : high;
    while (low < high && low < usable) {
        fold.OneByOne(low++);
    }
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
        const std::uint64_t size = kFirstBlock << level;
        if (level + 1 >= levels) {
            // The top level: what is left is less than two of its blocks.
            for (; low < high; low += size) {
                pieces.AddOlder(level, low / size);
            }
            break;
        }
        if (low % (2 * size) != 0) {
            pieces.AddOlder(level, low / size);
            low += size;
        }
        if (high % (2 * size) != 0 && high > low) {
            high -= size;
            pieces.AddNewer(level, high / size);
        }
    }
    fold.FoldPieces(pieces);
}

void CEnvelopePyramid::QueryRange(const CStepReader& steps, std::uint64_t begin, std::uint64_t end,
                                  std::span<BinEnvelope> perTrace) const {
    QUENDREL_VERIFY(perTrace.size() >= static_cast<std::size_t>(m_traces),
                    "an envelope for every trace");
    // The chart's traces fit the array; a pyramid of more takes memory here.
    std::array<Gathered, 32> few;
    std::vector<Gathered> many;
    std::span<Gathered> gathered(
        few.data(), std::min<std::size_t>(few.size(), static_cast<std::size_t>(m_traces)));
    if (static_cast<std::size_t>(m_traces) > few.size()) {
        many.resize(static_cast<std::size_t>(m_traces));
        gathered = many;
    }
    struct Fold {
        const CEnvelopePyramid& pyramid;
        const CStepReader& steps;
        std::span<Gathered> gathered;
        void OneByOne(std::uint64_t step) {
            for (int t = 0; t < pyramid.m_traces; ++t) {
                gathered[static_cast<std::size_t>(t)].TakeStep(steps.ReadStep(t, step));
            }
        }
        void Take(Gathered& g, int trace, const Piece& piece) const {
            if (piece.level < 0) {
                const StepValues step = steps.ReadStep(trace, piece.index);
                Gathered s;
                s.TakeStep(step);
                g.Then(s.min, s.max, s.last);
                return;
            }
            const Level& ring = pyramid.m_levels[static_cast<std::size_t>(piece.level)];
            const std::size_t entry = pyramid.Entry(ring, piece.index, trace);
            g.Then(ring.mins[entry], ring.maxs[entry], ring.lasts[entry]);
        }
        void FoldPieces(const Pieces& pieces) {
            for (int t = 0; t < pyramid.m_traces; ++t) {
                Gathered& g = gathered[static_cast<std::size_t>(t)];
                for (std::size_t i = 0; i < pieces.olderCount; ++i) {
                    Take(g, t, pieces.older[i]);
                }
                for (std::size_t i = pieces.newerCount; i-- > 0;) {
                    Take(g, t, pieces.newer[i]);
                }
            }
        }
    } fold{*this, steps, gathered};
    Decompose(begin, end, fold);
    for (int t = 0; t < m_traces; ++t) {
        perTrace[static_cast<std::size_t>(t)] = gathered[static_cast<std::size_t>(t)].Result();
    }
}

BinEnvelope CEnvelopePyramid::QueryRange(const CStepReader& steps, int trace, std::uint64_t begin,
                                         std::uint64_t end) const {
    QUENDREL_VERIFY(trace >= 0 && trace < m_traces, "a trace the pyramid holds");
    struct Fold {
        const CEnvelopePyramid& pyramid;
        const CStepReader& steps;
        int trace;
        Gathered g;
        void OneByOne(std::uint64_t step) { g.TakeStep(steps.ReadStep(trace, step)); }
        void Take(const Piece& piece) {
            if (piece.level < 0) {
                Gathered s;
                s.TakeStep(steps.ReadStep(trace, piece.index));
                g.Then(s.min, s.max, s.last);
                return;
            }
            const Level& ring = pyramid.m_levels[static_cast<std::size_t>(piece.level)];
            const std::size_t entry = pyramid.Entry(ring, piece.index, trace);
            g.Then(ring.mins[entry], ring.maxs[entry], ring.lasts[entry]);
        }
        void FoldPieces(const Pieces& pieces) {
            for (std::size_t i = 0; i < pieces.olderCount; ++i) {
                Take(pieces.older[i]);
            }
            for (std::size_t i = pieces.newerCount; i-- > 0;) {
                Take(pieces.newer[i]);
            }
        }
    } fold{*this, steps, trace, {}};
    Decompose(begin, end, fold);
    return fold.g.Result();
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
