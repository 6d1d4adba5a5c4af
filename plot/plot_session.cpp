/*
 * Collects rows on the reader's thread into a batch stored by column and passes the batch to the
 * outlets. OnLine goes through Gather, while OnLines lets m_rows write into the batch directly;
 * both hand on a batch that is full or changes width, and OnReadDone and OnEnd hand on what is
 * left. HandOn may block, first for the UI to create the traces and then for room in an outlet.
 * m_mutex guards what the UI and the reader exchange, while the atomics spare the reader a lock
 * per line.
 */
#include "plot/plot_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

CPlotSession::CPlotSession(const PlotOptions& options, int maxTraces, CEvents& events)
    : m_events(events), m_batch(static_cast<std::size_t>(std::max(maxTraces, 1)) * kBatchRows),
      m_rows(options.columns, options.rateOf, options.interval, maxTraces, *this) {}

void CPlotSession::OnTraceShown(int shown, const std::string& name) {
    {
        std::lock_guard lock(m_mutex);
        m_changes.push_back(TraceChange{shown, name, true});
    }
    // Called with the mutex released, so a handler that acts at once can call TakeTraceChanges or
    // TracesReady without deadlock. For traces picked by --columns this happens while the session
    // is still being constructed.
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
        // Set under the mutex, so a reader about to sleep in a wait cannot miss it; m_stopFast is
        // the copy checked without a lock.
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
    // m_endReason is read only once m_ended is seen set; until then the reader's thread may be
    // writing it.
    return HasEnded() ? m_endReason : std::string();
}

bool CPlotSession::WaitForTraces(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || m_readyCount >= count; });
    // Stop wins even when the traces are ready as well.
    if (m_stopping) {
        return false;
    }
    m_readerOutlets = m_outlets;
    return true;
}

bool CPlotSession::PushInto(COutlet& outlet, const double* cells, std::size_t rowCount, int count) {
    std::size_t given = 0;
    for (;;) {
        // The stride stays kBatchRows, so moving `cells` on by the rows taken moves every column
        // alike. If 300 of 512 are taken, the next call offers 212 from cells + 300.
        given += outlet.Push(cells + given, rowCount - given, kBatchRows, count);
        if (given == rowCount) {
            return true;
        }
        // Full: the UI drains it at its step rate. Wait a little, or for Stop.
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, std::chrono::milliseconds(2), [&] { return m_stopping; })) {
            return false;
        }
    }
}

void CPlotSession::OnLine(std::string_view line, bool cut,
                          std::chrono::steady_clock::time_point arrival) {
    if (m_stopFast.load(std::memory_order_relaxed)) {
        return;
    }
    // The closed rows must be gathered before the next TakeLine, which reuses their memory.
    const int closed = m_rows.TakeLine(line, cut, arrival);
    for (int k = 0; k < closed; ++k) {
        if (!Gather(m_rows.Row(k))) {
            return;
        }
    }
}

// Returns the bytes consumed. With 500 rows in the batch and 100 plain lines to come, 12 fill it,
// HandOn empties it and the other 88 start a new one. It stops at the first line that is not a
// plain row.
std::size_t CPlotSession::OnLines(std::string_view text, std::size_t maxLine,
                                  std::chrono::steady_clock::time_point arrival) {
    std::size_t taken = 0;
    while (taken < text.size() && !m_stopFast.load(std::memory_order_relaxed)) {
        const int width = m_rows.ShownCount();
        if (m_batchRows == kBatchRows || (m_batchRows > 0 && m_batchWidth != width)) {
            if (!HandOn()) {
                break;
            }
        }
        std::size_t used = 0;
        const std::size_t rows =
            m_rows.TakePlainRows(text.substr(taken), arrival, m_batch.data() + m_batchRows,
                                 kBatchRows, kBatchRows - m_batchRows, maxLine, used);
        if (rows == 0) {
            break;
        }
        m_batchWidth = width;
        m_batchRows += rows;
        taken += used;
    }
    return taken;
}

void CPlotSession::OnReadDone() {
    if (!m_stopFast.load(std::memory_order_relaxed)) {
        // Without this, rows of a slow source would sit in a partly filled batch until later reads
        // filled it.
        HandOn();
    }
}

bool CPlotSession::Gather(const std::vector<double>& row) {
    const int width = static_cast<int>(row.size());
    if (m_batchRows > 0 && (width != m_batchWidth || m_batchRows == kBatchRows)) {
        if (!HandOn()) {
            return false;
        }
    }
    m_batchWidth = width;
    double* cell = m_batch.data() + m_batchRows;
    for (int i = 0; i < width; ++i) {
        // Value 2 of row 3 goes to 2 * 512 + 3 = 1027; a batch has a single width, hence the check
        // above.
        cell[static_cast<std::size_t>(i) * kBatchRows] = row[static_cast<std::size_t>(i)];
    }
    ++m_batchRows;
    return true;
}

bool CPlotSession::HandOn() {
    if (m_batchRows == 0) {
        return true;
    }
    // Emptied up front: if Stop interrupts the wait or a push, the remaining rows are dropped.
    const std::size_t rows = std::exchange(m_batchRows, 0);
    const int count = m_batchWidth;
    // The empty test sends the first batch through WaitForTraces, which copies the outlets under
    // the mutex.
    if (m_readyFast.load(std::memory_order_acquire) < count || m_readerOutlets.empty()) {
        if (!WaitForTraces(count)) {
            return false;
        }
    }
    if (m_readerOutlets.size() == 1) {
        return PushInto(*m_readerOutlets.front(), m_batch.data(), rows, count);
    }
    for (int i = 0; i < count && i < static_cast<int>(m_readerOutlets.size()); ++i) {
        // A stacked chart gets its own column alone, as rows of one value.
        if (!PushInto(*m_readerOutlets[static_cast<std::size_t>(i)],
                      m_batch.data() + static_cast<std::size_t>(i) * kBatchRows, rows, 1)) {
            return false;
        }
    }
    return true;
}

void CPlotSession::CEvents::OnNote(const std::string& text) {
    std::fprintf(stderr, "quendrel-plot: %s\n", text.c_str());
}

void CPlotSession::OnNote(const std::string& text) {
    m_events.OnNote(text);
}

void CPlotSession::OnEnd(const std::string& why) {
    // The row still being gathered is whole now.
    if (!m_stopFast.load(std::memory_order_relaxed)) {
        if (m_rows.FinishInput() == 0 || Gather(m_rows.Row(0))) {
            HandOn();
        }
    }
    m_endReason = why;
    // Stored after the reason, with release order to match HasEnded, and before the event, so a
    // handler already finds the session ended. A stopped session reports its end too.
    m_ended.store(true, std::memory_order_release);
    m_events.OnInputEnded();
}
