#pragma once
// CPlotRows: turns parsed lines into rows for the chart: one value per shown
// trace, in the order the traces are shown. It picks and orders the traces
// (--columns), turns growing counters into their change per second
// (--rate-of) and keeps the counts the caption shows. It runs on the reader's
// thread; the counts may be read from any thread.

#include "plot/line_parser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Hears about the shown traces as they change, before the first row that
// holds a value for them.
class CShownTraceListener {
public:
    virtual ~CShownTraceListener() = default;
    virtual void OnTraceShown(int shown, const std::string& name) = 0;
    virtual void OnTraceRenamed(int shown, const std::string& name) = 0;
};

class CPlotRows {
public:
    using Clock = std::chrono::steady_clock;

    // `columns` picks and orders the shown traces (names or column numbers;
    // empty: every trace, in the order they appear); `rateOf` names the traces
    // shown as their change per second; `interval` is the seconds between
    // lines the rate uses instead of arrival times; at most `maxShown` traces.
    CPlotRows(std::vector<std::string> columns, std::vector<std::string> rateOf,
              std::optional<double> interval, int maxShown, CShownTraceListener& listener);

    // Reads one line. Returns true when it makes a row (Row()), which it does
    // when it holds a value or a gap for some shown trace.
    bool TakeLine(std::string_view line, bool cut, Clock::time_point arrival);

    // The row of the last TakeLine that made one: ShownCount() values, NaN
    // for a trace the line said nothing about.
    const std::vector<double>& Row() const { return m_row; }
    int ShownCount() const { return static_cast<int>(m_shown.size()); }
    const std::string& ShownName(int shown) const {
        return m_shown[static_cast<std::size_t>(shown)].name;
    }

    // Counts for the caption; readable from any thread.
    std::uint64_t GetLineCount() const { return m_lines.load(std::memory_order_relaxed); }
    std::uint64_t GetSkippedCount() const { return m_skipped.load(std::memory_order_relaxed); }
    std::uint64_t GetCutCount() const { return m_cut.load(std::memory_order_relaxed); }
    int GetTraceCount() const { return m_traceCount.load(std::memory_order_relaxed); }

private:
    struct Shown {
        std::string name;
        std::string pick; // the --columns entry it stands for, if any
        bool rate = false;
        // The counter's last value and when it was read, for the rate.
        double lastValue = 0.0;
        double lastTime = 0.0;
        bool hasLast = false;
    };

    void MeetNewTraces();
    int AddShown(std::string name, std::string pick);
    static bool Matches(const std::string& entry, const PlotTraceInfo& trace);
    double RateOf(Shown& shown, double value, double now);

    CLineParser m_parser;
    std::vector<std::string> m_columns;
    std::vector<std::string> m_rateOf;
    std::optional<double> m_interval;
    int m_maxShown;
    CShownTraceListener& m_listener;
    std::vector<Shown> m_shown;
    std::vector<int> m_shownOfTrace; // parser trace -> shown index, -1 when hidden
    std::vector<double> m_row;
    bool m_anyRate = false;
    std::uint64_t m_dataLines = 0; // lines that made a row: the rate's clock with --interval
    std::optional<Clock::time_point> m_start;
    std::atomic<std::uint64_t> m_lines{0};
    std::atomic<std::uint64_t> m_skipped{0};
    std::atomic<std::uint64_t> m_cut{0};
    std::atomic<int> m_traceCount{0};
};
