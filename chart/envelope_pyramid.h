#pragma once
// A min/max pyramid kept beside the chart's history, so that the envelope of
// any run of steps (a zoomed column standing for a million steps, the steps
// under the cursor) is read from a few stored entries rather than from every
// step.
//
// Steps are numbered as in CChartHistory: the stored ones are
// GetFirst() ... GetAppendedCount() - 1, and the pyramid is fed the same calls as the
// history (SetCapacity, AddTrace, Clear, Append), in the same order. Level k
// holds, per trace, the envelope of every aligned block of 2^k steps
// [i * 2^k, (i + 1) * 2^k): the minimum and maximum of the values that are not
// gaps, and the newest value that is not a gap. Why blocks of two:
//  - any run [a, b) is covered by at most two blocks per level, so a query
//    reads O(log(b - a)) entries, and the zooms 1, 2, 5, 10, 20, 50, ... (c x 10^n
//    with c in 1, 2, 5) start every bin on a multiple of 2^n, so a bin's
//    decomposition starts at level n with no ragged end below it;
//  - the levels together hold at most as many blocks as there are steps.
// Levels start at kFirstLevel (blocks of 8 steps): the ends of a run finer
// than that are read from the history itself, through a CStepReader, which
// keeps the pyramid to a quarter of the history's entries (24 bytes per
// block: 6 bytes per step and trace) at the cost of at most 14 steps read per
// query.
//
// A block is used only when it lies wholly inside the stored steps (and after
// the pyramid was last switched on), so blocks that straddle the oldest
// stored step after a wrap, a Clear or a shorter length are never read:
// those ends come from finer blocks and the history.
//
// Memory is taken by SetCapacity and AddTrace (and the first QueryWholeBin,
// for the bins it keeps); Append allocates nothing and
// costs O(traces) amortised: a fold per trace, and every 8th step a block
// stored, with a combine per level above it for one block in two, one in
// four, ... Calls no platform service; used from one thread.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// What the history holds for one step of one trace: the value shown (NaN: a
// gap), and the minimum and maximum of the samples the step stood for (the
// value itself when it stood for one).
struct StepValues {
    double value = std::numeric_limits<double>::quiet_NaN();
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
};

// Reads stored steps for the pyramid's queries (CHistoryStepReader reads a
// CChartHistory). Only steps the pyramid holds as stored are asked for.
class CStepReader {
public:
    virtual ~CStepReader() = default;
    virtual StepValues ReadStep(int trace, std::uint64_t step) const = 0;
};

// The envelope of a run of steps for one trace. NaN takes no part: min and
// max are over the values, minimums and maximums that are not NaN (infinities
// take part), and both are NaN when there is none; last is the value of the
// newest step whose value is not NaN (NaN when there is none, which a step
// whose last sample was a gap can leave even when min and max exist).
struct BinEnvelope {
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
    double last = std::numeric_limits<double>::quiet_NaN();
    bool HasValue() const { return min <= max; }
};

class CEnvelopePyramid {
public:
    static constexpr int kFirstLevel = 3;

    CEnvelopePyramid() = default;

    // As CChartHistory::SetCapacity: keeps the newest `steps` steps (at least 1); allocates.
    void SetCapacity(std::size_t steps);
    std::size_t GetCapacity() const { return m_length; }
    // As CChartHistory::AddTrace: a trace whose earlier steps are gaps; allocates.
    void AddTrace();
    int GetTraceCount() const { return m_traces; }
    // As CChartHistory::Clear: forgets every step; the numbering goes on.
    void Clear();

    // The step the history has just appended: `traces` values, and when the
    // step stood for several samples their minimums and maximums (either may
    // be null: the values serve; a minimum above its maximum, or either NaN,
    // counts as none, as in the history). Traces beyond `traces` are gaps.
    void Append(const double* values, const double* mins, const double* maxs, int traces);

    // Off, Append only counts the step and every query folds the steps one
    // by one from the reader (the same answers, at the cost of the whole
    // run). Switched on again, blocks made from then on are used; older steps
    // are read one by one until they fall out. On by default.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Blocks the levels hold room for, per trace (at most a quarter of the
    // length and one per level more).
    std::size_t GetBlockCapacity() const;

    std::uint64_t GetAppendedCount() const { return m_total; }
    std::uint64_t GetFirst() const { return m_total - m_count; }

    // The envelope of every trace over the stored steps of [begin, end) (the
    // run is cut to GetFirst() ... GetAppendedCount() - 1; an empty run gives gaps),
    // one entry per trace into `perTrace` (size at least GetTraceCount()).
    // Reads O(log(end - begin)) blocks and at most 14 steps per trace (and,
    // switched off or lately on, every step no block covers; see Enable).
    void QueryRange(const CStepReader& steps, std::uint64_t begin, std::uint64_t end,
                    std::span<BinEnvelope> perTrace) const;
    // The same for one trace.
    BinEnvelope QueryRange(const CStepReader& steps, int trace, std::uint64_t begin,
                           std::uint64_t end) const;
    // Bin `bin` of a zoom: the steps [bin * zoom, (bin + 1) * zoom) (zoom >= 1).
    BinEnvelope QueryBin(const CStepReader& steps, int trace, std::uint64_t zoom,
                         std::uint64_t bin) const;
    // The same bin for every trace, into `perTrace` (size at least
    // GetTraceCount()), remembered for the zoom last asked: a bin that is
    // complete and wholly stored never changes, so a redraw at the same zoom
    // (after a resize, a scroll, a change of limits) reads it from the levels
    // once. Other bins are read and not kept; asking another zoom, a new trace
    // or a new length forgets what is kept. Keeps kRememberedBins bins (the
    // columns of a plot 8192 pixels wide), allocated at the first call.
    void QueryWholeBin(const CStepReader& steps, std::uint64_t zoom, std::uint64_t bin,
                       std::span<BinEnvelope> perTrace) const;
    static constexpr std::size_t kRememberedBins = 2048;

private:
    // A block of one trace, as BinEnvelope but with no value kept as min
    // +inf, max -inf.
    struct Block {
        double min;
        double max;
        double last;
    };
    // One level's ring of blocks, entries [slot * traces + trace]: the traces
    // of a block lie together, so a query touches one place per block.
    struct Level {
        std::size_t capacity = 0;
        std::vector<Block> blocks;
    };
    std::size_t Entry(const Level& level, std::uint64_t block, int trace) const {
        return static_cast<std::size_t>(block % level.capacity) *
                   static_cast<std::size_t>(m_traces) +
               static_cast<std::size_t>(trace);
    }
    void Reshape(std::size_t length, int traces);
    void StoreBlock(int level, std::uint64_t block);
    void ResetAccumulator();
    // Folds traces firstTrace ... firstTrace + traceCount - 1 over [begin, end) into out.
    void Fold(const CStepReader& steps, std::uint64_t begin, std::uint64_t end, int firstTrace,
              int traceCount, BinEnvelope* out) const;

    std::size_t m_length = 1;
    std::size_t m_count = 0;
    std::uint64_t m_total = 0;
    // Blocks that start before this step were not made while switched on.
    std::uint64_t m_validFrom = 0;
    bool m_enabled = true;
    int m_traces = 0;
    // Levels kFirstLevel, kFirstLevel + 1, ... while 2^level <= length.
    std::vector<Level> m_levels;
    // The block of kFirstLevel being gathered, per trace.
    std::vector<double> m_accumulatedMin;
    std::vector<double> m_accumulatedMax;
    std::vector<double> m_accumulatedLast;
    // Bins QueryWholeBin keeps, of m_rememberedZoom (0: none): per slot the
    // bin's number (or kNoBin), and its envelopes at [slot * traces + trace].
    void ForgetBins();
    mutable std::uint64_t m_rememberedZoom = 0;
    mutable std::vector<std::uint64_t> m_rememberedNumbers;
    mutable std::vector<BinEnvelope> m_rememberedEnvelopes;
};
