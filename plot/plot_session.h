#pragma once
// CPlotSession: the road of quendrel-plot's input from the reader's thread to
// the charts. It hears every line (as the reader's sink), makes rows of them
// (CPlotRows) and hands each row to its outlets: one for all traces, or one
// per trace when the charts are stacked.
//
// A trace that appears must exist in the charts before a row holds a value
// for it, or the chart would drop that value. So the reader tells the UI
// (through CEvents, which posts a message), and before handing on the first
// row that holds the new trace it waits until the UI has made the trace and
// said so with TracesReady. New traces are rare (a few, once each), so the
// steady state never waits. An outlet that is full makes the reader wait
// too, until the UI has drained it: a fast source is slowed, never cut.
//
// Threads: OnLine and OnEnd run on the reader's thread; TakeTraceChanges,
// TracesReady and Stop on the UI thread; the counts from any thread.

#include "plot/input_reader.h"
#include "plot/plot_caption.h"
#include "plot/plot_options.h"
#include "plot/plot_rows.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class CPlotSession : public CInputSink, private CShownTraceListener {
public:
    // Told on the reader's thread; each must only post to the UI (or, with
    // no UI thread of its own, act at once).
    class CEvents {
    public:
        virtual ~CEvents() = default;
        virtual void OnTracesChanged() = 0;
        virtual void OnInputEnded() = 0;
        // Something the user should know about the input (a --columns name
        // that never came), in one line: on standard error unless overridden.
        virtual void OnNote(const std::string& text);
    };
    // Where rows go, many at a time. Push is given `rowCount` rows by column
    // (value i of row r, for trace i of the outlet, at cells[i * columnStride
    // + r]; `count` values a row) and returns how many of them, from the
    // first, it took now. The session pushes the rest again once the UI has
    // had time to drain the outlet: a row not taken yet is not lost.
    class COutlet {
    public:
        virtual ~COutlet() = default;
        virtual std::size_t Push(const double* cells, std::size_t rowCount,
                                 std::size_t columnStride, int count) = 0;
    };
    struct TraceChange {
        int shown;
        std::string name;
        bool added; // false: renamed
    };

    CPlotSession(const PlotOptions& options, int maxTraces, CEvents& events);

    // --- The UI thread ---------------------------------------------------------
    // The traces added or renamed since the last call, in order.
    std::vector<TraceChange> TakeTraceChanges();
    // Traces 0...count-1 exist in the charts. `outlets` holds one outlet for
    // all traces, or one per trace; the outlets must outlive the reader.
    void TracesReady(int count, std::vector<COutlet*> outlets);
    // Lets a reader that waits for the UI go; it hands on nothing more.
    void Stop();
    // Before the reader starts: the input came all at once (a file, or
    // --png), so its rates count lines, not seconds.
    void UseLineClock() { m_rows.UseLineClock(); }

    // --- Any thread --------------------------------------------------------------
    PlotCaptionState GetCounts() const;
    bool HasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // Why the input ended, when it was not a plain end (after HasEnded).
    std::string GetEndReason() const;

    // --- The reader's thread (CInputSink) -------------------------------------------
    void OnLine(std::string_view line, bool cut,
                std::chrono::steady_clock::time_point arrival) override;
    // Reads the lines that are rows of plain numbers straight into the batch.
    std::size_t OnLines(std::string_view text, std::size_t maxLine,
                        std::chrono::steady_clock::time_point arrival) override;
    // Hands on the rows gathered from the read.
    void OnReadDone() override;
    void OnEnd(const std::string& why) override;

    // Rows gathered before they are handed on together: one call to each
    // outlet, and one publication in its feed, for a read's worth of them.
    static constexpr std::size_t kBatchRows = 512;

private:
    void OnTraceShown(int shown, const std::string& name) override;
    void OnTraceRenamed(int shown, const std::string& name) override;
    void OnNote(const std::string& text) override; // told to CEvents
    bool WaitForTraces(int count);
    // Adds a closed row to the batch, handing the batch on first when the
    // row is wider (a trace has appeared) or the batch is full. False once
    // stopped.
    bool Gather(const std::vector<double>& row);
    // Hands the batch on to the outlets, once the charts have its traces.
    bool HandOn();
    bool PushInto(COutlet& outlet, const double* cells, std::size_t rowCount, int count);

    CEvents& m_events;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TraceChange> m_changes;
    int m_readyCount = 0;                  // under m_mutex
    std::vector<COutlet*> m_outlets;       // under m_mutex; copied to m_readerOutlets
    std::atomic<int> m_readyFast{0};       // m_readyCount for the reader's quick look
    std::vector<COutlet*> m_readerOutlets; // the reader's own copy
    bool m_stopping = false;               // under m_mutex
    std::atomic<bool> m_stopFast{false};
    std::atomic<bool> m_ended{false};
    std::string m_endReason; // written before m_ended is set
    // The reader's batch: value i of row r at m_batch[i * kBatchRows + r].
    std::vector<double> m_batch;
    std::size_t m_batchRows = 0;
    int m_batchWidth = 0; // values in each of its rows
    // Last: its constructor already tells of the traces --columns picks.
    CPlotRows m_rows;
};
