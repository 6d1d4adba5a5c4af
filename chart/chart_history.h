#pragma once
// What a chart has shown, step by step, so that it can draw its trace again:
// after a resize, a change of limits (scale from the data), a setting change
// when asked to keep the trace, or to look back while frozen, and to export.
//
// CChartHistory keeps the newest GetCapacity() steps. For each step it holds,
// per trace, the value the step shows (NaN: a gap), and the minimum and
// maximum of the samples the step stood for, once some step of that trace has
// stood for more than one; and, per step, how many samples it stood for.
// Steps are numbered from 0 since the history was made; the stored ones are
// GetFirst() ... GetAppendedCount() - 1.
//
// Memory follows the steps that came, not the capacity: a history of more
// steps starts with room for kFirstAllocation steps (or its capacity, when
// smaller) and grows fourfold whenever the steps fill that room, up to its
// capacity, so 2^26 steps are reached in eight growths. Append allocates only
// then (and when a trace's first envelope starts); once the capacity is reached
// it never does. SetCapacity and AddTrace allocate what the steps kept need.
//
// CStepEnvelope gathers the samples of one step as they are drained from a
// feed: per trace the last value and the minimum and maximum of its non-NaN
// values.
//
// Neither calls any platform service.

#include "platform/core/verify.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One step as it is appended: per trace the value shown and, when the step
// stood for several samples, their minimum and maximum (ignored when samples
// is 1). Arrays hold `traces` entries; a trace beyond them is a gap.
struct CChartStep {
    const double* values = nullptr;
    const double* mins = nullptr;
    const double* maxs = nullptr;
    int traces = 0;
    std::uint32_t samples = 1;
};

class CChartHistory {
public:
    using Step = CChartStep;

    // Steps of room a history of more steps starts with.
    static constexpr std::size_t kFirstAllocation = 4096;

    CChartHistory() = default;

    // Keeps the newest `steps` steps (at least 1); allocates.
    void SetCapacity(std::size_t steps);
    std::size_t GetCapacity() const { return m_capacity; }
    // Steps there is memory for now (stored <= allocated <= capacity).
    std::size_t GetAllocatedSteps() const { return m_allocated; }
    // Adds a trace whose earlier steps are gaps; allocates.
    void AddTrace();
    int GetTraceCount() const { return static_cast<int>(m_traces.size()); }
    // Forgets every step (the length and the traces stay).
    void Clear();

    void Append(const Step& step);
    // Appends a step that stood for one sample: `count` values for traces 0...count-1.
    void AppendValues(const double* values, int count);

    // Steps ever appended, and the oldest still stored.
    std::uint64_t GetAppendedCount() const { return m_appended; }
    std::uint64_t GetFirst() const { return m_appended - m_stored; }
    std::size_t GetStoredCount() const { return m_stored; }
    bool Holds(std::uint64_t step) const { return step >= GetFirst() && step < m_appended; }

    // Of a stored step (checked: Holds(step)) and an existing trace.
    double GetValue(int trace, std::uint64_t step) const;
    double GetMin(int trace, std::uint64_t step) const;
    double GetMax(int trace, std::uint64_t step) const;
    std::uint32_t GetSamples(std::uint64_t step) const { return m_samples[StoredSlot(step)]; }
    // Whether some step of the trace has stood for several samples since it was added.
    bool HasEnvelope(int trace) const { return !m_traces[Index(trace)].mins.empty(); }

private:
    struct Trace {
        std::vector<double> values;
        std::vector<double> mins; // empty until the trace's first envelope
        std::vector<double> maxs;
    };
    std::size_t Slot(std::uint64_t step) const {
        return static_cast<std::size_t>(step % m_allocated);
    }
    std::size_t StoredSlot(std::uint64_t step) const {
        QUENDREL_VERIFY(Holds(step), "CChartHistory: a step read is one of those stored");
        return Slot(step);
    }
    std::size_t Index(int trace) const {
        QUENDREL_VERIFY(trace >= 0 && trace < GetTraceCount(),
                        "CChartHistory: a trace read is one of the history's");
        return static_cast<std::size_t>(trace);
    }
    void StartEnvelope(Trace& trace);
    // Lays the stored steps out again in room for `steps` steps.
    void Reallocate(std::size_t steps);

    std::size_t m_capacity = 1;
    std::size_t m_allocated = 1;
    std::size_t m_stored = 0;
    std::uint64_t m_appended = 0;
    std::vector<std::uint32_t> m_samples = std::vector<std::uint32_t>(1, 0);
    std::vector<Trace> m_traces;
};

class CStepEnvelope {
public:
    // Traces gathered (at least 1); allocates.
    void SetTraceCount(int traces);
    int GetTraceCount() const { return static_cast<int>(m_last.size()); }

    // Takes `rows` rows of `width` values each (value i for trace i); values
    // beyond the trace count are ignored. Only the first `given` values of
    // each row are read: the rest are gaps (a feed's rows of fewer values).
    void Add(const double* rows, std::size_t rowCount, int width) {
        Add(rows, rowCount, width, width);
    }
    void Add(const double* rows, std::size_t rowCount, int width, int given) {
        Fold(rows, rowCount, static_cast<std::size_t>(width), 1, width, given);
    }
    // The same for rows kept by column (a feed's): value i of row r at
    // cells[i * columnStride + r], the first `given` values of each row read.
    void AddColumns(const double* cells, std::size_t rowCount, std::size_t columnStride,
                    int given) {
        Fold(cells, rowCount, 1, columnStride, GetTraceCount(), given);
    }
    std::uint64_t GetSamples() const { return m_samples; }
    bool IsEmpty() const { return m_samples == 0; }
    // The step gathered so far, for CChartHistory::Append. Valid until the next Add or Reset.
    CChartHistory::Step GetStep() const;
    void Reset();

private:
    // Value t of row i at cells[i * rowStride + t * traceStride]; rows hold
    // `width` values, of which the first `given` are read.
    void Fold(const double* cells, std::size_t rowCount, std::size_t rowStride,
              std::size_t traceStride, int width, int given);

    std::vector<double> m_last;
    std::vector<double> m_min;
    std::vector<double> m_max;
    std::uint64_t m_samples = 0;
};
