#pragma once
// CPlotRows: turns parsed lines into rows for the chart: one value per shown
// trace, in the order the traces are shown. It picks and orders the traces
// (--columns), turns growing counters into their change per second
// (--rate-of) and keeps the counts the caption shows. Consecutive lines that
// name different traces (`temp=` and `hum=` on lines of their own) make one
// row: a row closes when a line names a trace it already holds, when it
// holds every trace that has appeared, or at the end of input. It runs on
// the reader's thread; the counts may be read from any thread.

#include "plot/line_parser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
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
    // Something the user should know about the input, in one line without
    // the program's name: a --columns name that never came, a rate without
    // a time base.
    virtual void OnNote(const std::string& text) { static_cast<void>(text); }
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

    // Lines warned about names of --columns and --rate-of that have not
    // appeared by then.
    static constexpr std::uint64_t kLinesBeforeMissingNames = 100;

    // Reads one line. Returns how many rows it closed: 0, 1, or 2 when it
    // closed the row gathered so far and makes a whole row itself; they are
    // Row(0) and Row(1).
    int TakeLine(std::string_view line, bool cut, Clock::time_point arrival);

    // Lines taken without a row of their own: the whole lines (each with its
    // end-of-line) at the start of `text` that are lines of plain numbers
    // making a whole row by themselves (one value for each shown trace, from
    // columns alone, nothing gathered before them, no rate to work out), at
    // most `maxRows` of them. Row r's values are written straight to
    // cells[shown * stride + r], and the lines are counted as TakeLine would
    // count them; a line longer than `maxLine` is left, to be cut. Returns
    // the rows taken and sets `used` to the bytes of their lines; the lines
    // after them go to TakeLine.
    std::size_t TakePlainRows(std::string_view text, Clock::time_point arrival, double* cells,
                              std::size_t stride, std::size_t maxRows, std::size_t maxLine,
                              std::size_t& used);

    // The end of input: closes the row being gathered (returns 1, in Row(0))
    // and warns of names that never appeared.
    int FinishInput();

    // The input came all at once (a file): arrival times say nothing, so a
    // rate without --interval is the change per line. Tells the listener so.
    void UseLineClock();

    // A row closed by the last call: ShownCount() values (as many as were
    // shown then), NaN for a trace its lines said nothing about.
    const std::vector<double>& Row(int k = 0) const {
        return m_closed[static_cast<std::size_t>(k)];
    }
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
        std::string pick;      // the --columns entry it stands for, if any
        bool appeared = false; // a trace of the input stands behind it
        bool rate = false;
        // The counter's last value and when it was read, for the rate.
        double lastValue = 0.0;
        double lastTime = 0.0;
        bool hasLast = false;
    };

    void MeetNewTraces();
    // Works out m_plainTargets for the traces as they are now.
    void FindPlainColumns();
    int AddShown(std::string name, std::string pick);
    static bool Matches(const std::string& entry, const PlotTraceInfo& trace);
    double RateOf(Shown& shown, double value, double now);
    // Moves the gathered row into m_closed[slot], with its rates.
    void CloseRow(std::size_t slot);
    // A line that is a whole row by itself, with nothing gathered before it,
    // made into m_closed[0] at once. False for any other, the gathered row
    // left as it was.
    bool TakeWholeRow(std::span<const PlotReading> readings, Clock::time_point arrival);
    // A closed row's rates and the counts that go with it.
    void CountRow(std::vector<double>& row);
    // The rates of a closed row, for the traces shown as such.
    void ApplyRates(std::vector<double>& row);
    void WarnOfMissingNames(const std::string& where);
    // Says so when rates have had lines but no time between them.
    void NoteRatesWithoutTime();

    CLineParser m_parser;
    std::vector<std::string> m_columns;
    std::vector<std::string> m_rateOf;
    std::optional<double> m_interval;
    int m_maxShown;
    CShownTraceListener& m_listener;
    std::vector<Shown> m_shown;
    std::vector<int> m_shownOfTrace; // parser trace -> shown index, -1 when hidden
    int m_appearedCount = 0;         // shown traces that have appeared
    // For a line of plain numbers that is a whole row: the shown trace of
    // each column, when the first columns are every shown trace, once each,
    // and no trace is a rate; empty otherwise.
    std::vector<int> m_plainTargets;
    // The row being gathered: its values, which traces it holds, how many,
    // and when its first line came.
    std::vector<double> m_gathered;
    std::vector<char> m_held;
    int m_heldCount = 0;
    Clock::time_point m_gatheredArrival;
    std::vector<double> m_closed[2];
    std::vector<bool> m_rateAppeared; // per --rate-of entry
    bool m_anyRate = false;
    bool m_lineClock = false;
    bool m_warnedMissing = false;
    bool m_anyRateShown = false;
    std::uint64_t m_ratesWithoutTime = 0; // changes read in the instant of the last
    bool m_notedRatesWithoutTime = false;
    std::uint64_t m_dataLines = 0; // rows made: the rate's clock with --interval
    std::optional<Clock::time_point> m_start;
    std::atomic<std::uint64_t> m_lines{0};
    std::atomic<std::uint64_t> m_skipped{0};
    std::atomic<std::uint64_t> m_cut{0};
    std::atomic<int> m_traceCount{0};
};
