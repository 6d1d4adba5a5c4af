#include "plot/plot_session.h"

#include <chrono>
#include <cstdio>
#include <utility>

CPlotSession::CPlotSession(const PlotOptions& options, int maxTraces, CEvents& events)
    : m_events(events),
      m_rows(options.columns, options.rateOf, options.interval, maxTraces, *this) {}

void CPlotSession::OnTraceShown(int shown, const std::string& name) {
    {
        std::lock_guard lock(m_mutex);
        m_changes.push_back(TraceChange{shown, name, true});
    }
    m_events.OnTracesChanged();
}

void CPlotSession::OnTraceRenamed(int shown, const std::string& name) {
    {
        std::lock_guard lock(m_mutex);
        m_changes.push_back(TraceChange{shown, name, false});
    }
    m_events.OnTracesChanged();
}

std::vector<CPlotSession::TraceChange> CPlotSession::TakeTraceChanges() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_changes, {});
}

void CPlotSession::TracesReady(int count, std::vector<COutlet*> outlets) {
    {
        std::lock_guard lock(m_mutex);
        m_readyCount = count;
        m_outlets = std::move(outlets);
        m_readyFast.store(count, std::memory_order_release);
    }
    m_changed.notify_all();
}

void CPlotSession::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_stopFast.store(true, std::memory_order_relaxed);
    }
    m_changed.notify_all();
}

PlotCaptionState CPlotSession::GetCounts() const {
    PlotCaptionState state;
    state.traces = m_rows.GetTraceCount();
    state.lines = m_rows.GetLineCount();
    state.skipped = m_rows.GetSkippedCount();
    state.cut = m_rows.GetCutCount();
    state.ended = HasEnded();
    return state;
}

std::string CPlotSession::GetEndReason() const {
    return HasEnded() ? m_endReason : std::string();
}

bool CPlotSession::WaitForTraces(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || m_readyCount >= count; });
    if (m_stopping) {
        return false;
    }
    m_readerOutlets = m_outlets;
    return true;
}

bool CPlotSession::PushInto(COutlet& outlet, const double* values, int count) {
    while (!outlet.Push(values, count)) {
        // Full: the UI drains it at its step rate. Wait a little, or for Stop.
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, std::chrono::milliseconds(2), [&] { return m_stopping; })) {
            return false;
        }
    }
    return true;
}

void CPlotSession::OnLine(std::string_view line, bool cut,
                          std::chrono::steady_clock::time_point arrival) {
    if (m_stopFast.load(std::memory_order_relaxed)) {
        return;
    }
    const int closed = m_rows.TakeLine(line, cut, arrival);
    for (int k = 0; k < closed; ++k) {
        if (!HandOn(m_rows.Row(k))) {
            return;
        }
    }
}

bool CPlotSession::HandOn(const std::vector<double>& row) {
    const int count = static_cast<int>(row.size());
    if (m_readyFast.load(std::memory_order_acquire) < count || m_readerOutlets.empty()) {
        if (!WaitForTraces(count)) {
            return false;
        }
    }
    if (m_readerOutlets.size() == 1) {
        return PushInto(*m_readerOutlets.front(), row.data(), count);
    }
    for (int i = 0; i < count && i < static_cast<int>(m_readerOutlets.size()); ++i) {
        if (!PushInto(*m_readerOutlets[static_cast<std::size_t>(i)],
                      &row[static_cast<std::size_t>(i)], 1)) {
            return false;
        }
    }
    return true;
}

void CPlotSession::OnNote(const std::string& text) {
    std::fprintf(stderr, "quendrel-plot: %s\n", text.c_str());
}

void CPlotSession::OnEnd(const std::string& why) {
    // The row still being gathered is whole now.
    if (!m_stopFast.load(std::memory_order_relaxed) && m_rows.FinishInput() > 0) {
        HandOn(m_rows.Row(0));
    }
    m_endReason = why;
    m_ended.store(true, std::memory_order_release);
    m_events.OnInputEnded();
}
