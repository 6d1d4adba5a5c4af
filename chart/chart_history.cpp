/*
 * Keeps a chart's recent steps in ring stores that share one slot rule: step number modulo the
 * room allocated. CStepEnvelope folds a feed's rows into a last value, minimum and maximum per
 * trace; GetStep lends these arrays to Append, which writes them at the next step's slot, and
 * Reset then readies the envelope for the next step. Because the room is the modulus, any change
 * of room must move every stored step, which Reallocate does for both SetCapacity and a growing
 * Append.
 */
#include "chart/chart_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

} // namespace

void CChartHistory::SetCapacity(std::size_t steps) {
    steps = std::max<std::size_t>(steps, 1);
    if (steps == m_capacity) {
        return;
    }
    // Must come before Reallocate: with more steps kept than slots, two of them would land on the
    // same one.
    m_stored = std::min(m_stored, steps);
    m_capacity = steps;
    // Going from capacity 1 to 10000 gives room for 4096 steps; the first growth in Append would
    // ask for 16384 and is held to 10000.
    Reallocate(std::min(steps, std::max(m_stored, kFirstAllocation)));
}

void CChartHistory::Reallocate(std::size_t steps) {
    // Copy the newest steps kept into stores of the new room, each at the
    // slot its number gives.
    const std::uint64_t first = m_appended - m_stored;
    auto moved = [&](const auto& from, auto fill) {
        std::decay_t<decltype(from)> to(steps, fill);
        for (std::uint64_t s = first; s < m_appended; ++s) {
            // Slot still divides by the old room, so m_allocated may change only after every store
            // has moved. From room 4 to 16, step 5 goes from slot 1 to slot 5.
            to[static_cast<std::size_t>(s % steps)] = from[Slot(s)];
        }
        return to;
    };
    m_samples = moved(m_samples, std::uint32_t{0});
    for (Trace& trace : m_traces) {
        trace.values = moved(trace.values, kGap);
        if (!trace.mins.empty()) {
            trace.mins = moved(trace.mins, kGap);
            trace.maxs = moved(trace.maxs, kGap);
        }
    }
    m_allocated = steps;
}

void CChartHistory::AddTrace() {
    Trace trace;
    trace.values.assign(m_allocated, kGap);
    m_traces.push_back(std::move(trace));
}

void CChartHistory::Clear() {
    // m_appended runs on, so step numbers are not reused and Holds is false for every earlier
    // step.
    m_stored = 0;
}

void CChartHistory::StartEnvelope(Trace& trace) {
    // Steps before the first envelope stood for one sample each: their
    // minimum and maximum are their value.
    trace.mins = trace.values;
    trace.maxs = trace.values;
}

void CChartHistory::Append(const Step& step) {
    // Growth has to precede Slot below, since it changes the slot the new step belongs in.
    if (m_stored == m_allocated && m_allocated < m_capacity) [[unlikely]] {
        Reallocate(std::min(m_capacity, m_allocated * 4));
    }
    const std::size_t slot = Slot(m_appended);
    const bool several = step.samples > 1;
    m_samples[slot] = step.samples;
    for (std::size_t t = 0; t < m_traces.size(); ++t) {
        Trace& trace = m_traces[t];
        const bool given = static_cast<int>(t) < step.traces && step.values != nullptr;
        const double value = given ? step.values[t] : kGap;
        trace.values[slot] = value;
        double low = several && given && step.mins ? step.mins[t] : value;
        double high = several && given && step.maxs ? step.maxs[t] : value;
        // Written as a negation so that it catches NaN as well as the infinity and -infinity an
        // envelope holds when it met no number.
        if (!(low <= high)) {
            // No sample of the step had a value for this trace.
            low = high = kGap;
        }
        if (several && low <= high && trace.mins.empty()) {
            // Copies the value just stored too; the lines below replace it in this slot with the
            // real minimum and maximum.
            StartEnvelope(trace);
        }
        if (!trace.mins.empty()) {
            trace.mins[slot] = low;
            trace.maxs[slot] = high;
        }
    }
    ++m_appended;
    // Once the room is full the count stays put, and the new step has overwritten the oldest,
    // whose number is lower by exactly m_allocated.
    m_stored = std::min(m_stored + 1, m_allocated);
}

void CChartHistory::AppendValues(const double* values, int count) {
    Step step;
    step.values = values;
    step.traces = count;
    step.samples = 1;
    Append(step);
}

double CChartHistory::GetValue(int trace, std::uint64_t step) const {
    return m_traces[Index(trace)].values[StoredSlot(step)];
}

double CChartHistory::GetMin(int trace, std::uint64_t step) const {
    const Trace& t = m_traces[Index(trace)];
    const std::size_t slot = StoredSlot(step);
    // Without an envelope no step of the trace had a range of its own, so its value serves as both
    // ends.
    return t.mins.empty() ? t.values[slot] : t.mins[slot];
}

double CChartHistory::GetMax(int trace, std::uint64_t step) const {
    const Trace& t = m_traces[Index(trace)];
    const std::size_t slot = StoredSlot(step);
    return t.maxs.empty() ? t.values[slot] : t.maxs[slot];
}

void CStepEnvelope::SetTraceCount(int traces) {
    const auto n = static_cast<std::size_t>(std::max(traces, 1));
    m_last.assign(n, kGap);
    // Starting from opposite infinities lets the first number replace both bounds.
    m_min.assign(n, std::numeric_limits<double>::infinity());
    m_max.assign(n, -std::numeric_limits<double>::infinity());
    m_samples = 0;
}

void CStepEnvelope::Fold(const double* cells, std::size_t rowCount, std::size_t rowStride,
                         std::size_t traceStride, int width, int given) {
    if (rowCount == 0 || width < 1) {
        return;
    }
    const std::size_t traces = std::min(m_last.size(), static_cast<std::size_t>(width));
    // With 4 traces, width 3 and given 2, traces 0 and 1 are read, trace 2 becomes a gap and trace
    // 3 keeps its earlier last value.
    const std::size_t read = std::min(traces, static_cast<std::size_t>(std::max(given, 0)));
    for (std::size_t t = 0; t < read; ++t) {
        // A NaN fails both comparisons, so it never enters the envelope.
        double low = m_min[t];
        double high = m_max[t];
        const double* v = cells + t * traceStride;
        for (std::size_t i = 0; i < rowCount; ++i, v += rowStride) {
            low = *v < low ? *v : low;
            high = *v > high ? *v : high;
        }
        m_min[t] = low;
        m_max[t] = high;
        // Taken even when NaN, so a step can show a gap and still carry a finite minimum and
        // maximum.
        m_last[t] = cells[(rowCount - 1) * rowStride + t * traceStride];
    }
    // The last row's values beyond those given are gaps.
    std::fill(m_last.begin() + static_cast<std::ptrdiff_t>(read),
              m_last.begin() + static_cast<std::ptrdiff_t>(traces), kGap);
    m_samples += rowCount;
}

CChartHistory::Step CStepEnvelope::GetStep() const {
    CChartHistory::Step step;
    step.values = m_last.data();
    step.mins = m_min.data();
    step.maxs = m_max.data();
    step.traces = static_cast<int>(m_last.size());
    // The 64-bit row count is capped, not wrapped, so a huge step cannot pass for one of a single
    // sample.
    step.samples = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(m_samples, std::numeric_limits<std::uint32_t>::max()));
    return step;
}

void CStepEnvelope::Reset() {
    std::fill(m_last.begin(), m_last.end(), kGap);
    std::fill(m_min.begin(), m_min.end(), std::numeric_limits<double>::infinity());
    std::fill(m_max.begin(), m_max.end(), -std::numeric_limits<double>::infinity());
    m_samples = 0;
}
