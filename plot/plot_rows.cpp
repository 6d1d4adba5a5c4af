/*
 * Turns each line's readings into rows with one value per shown trace, and reports new names and
 * notes to the listener. TakeLine parses a line, lets MeetNewTraces map unknown parser traces to
 * shown slots, then tries TakeWholeRow and otherwise merges the readings into m_gathered until
 * CloseRow moves them to m_closed. TakePlainRows skips both buffers and writes plain numbers to
 * the caller's cells. The three roads share m_start, m_dataLines and m_lines, so a source may
 * switch between them at will. Rates are applied last, once a row is complete.
 */
#include "plot/plot_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// A --columns or --rate-of entry that is all digits names a column by number.
std::optional<int> ColumnNumber(const std::string& entry) {
    int column = 0;
    const char* const end = entry.data() + entry.size();
    const auto [stop, error] = std::from_chars(entry.data(), end, column);
    if (entry.empty() || error != std::errc() || stop != end || column < 1) {
        return std::nullopt;
    }
    return column;
}

} // namespace

CPlotRows::CPlotRows(std::vector<std::string> columns, std::vector<std::string> rateOf,
                     std::optional<double> interval, int maxShown, CShownTraceListener& listener)
    : m_columns(std::move(columns)), m_rateOf(std::move(rateOf)), m_interval(interval),
      m_maxShown(maxShown), m_listener(listener), m_rateAppeared(m_rateOf.size(), false) {
    // Picked traces are shown in the order given from the start, so the
    // legend reads as asked whichever of them appears first.
    for (const std::string& entry : m_columns) {
        if (ShownCount() < m_maxShown) {
            AddShown(entry, entry);
        }
    }
}

// A numeric entry is compared with the column alone, so "3" does not pick a trace that is named 3
// but stands in another column.
bool CPlotRows::Matches(const std::string& entry, const PlotTraceInfo& trace) {
    const std::optional<int> column = ColumnNumber(entry);
    return column ? trace.column == *column : trace.name == entry;
}

// m_shown, m_gathered and m_held grow together and stay equal in size, since one shown index
// serves all three. The listener is told last, when the slot is complete; `name` has been moved
// from by then, hence the name from m_shown.
int CPlotRows::AddShown(std::string name, std::string pick) {
    Shown shown;
    shown.name = std::move(name);
    shown.pick = std::move(pick);
    const int index = ShownCount();
    m_shown.push_back(std::move(shown));
    m_gathered.push_back(kGap);
    m_held.push_back(0);
    m_traceCount.store(ShownCount(), std::memory_order_relaxed);
    m_listener.OnTraceShown(index, m_shown.back().name);
    return index;
}

void CPlotRows::MeetNewTraces() {
    const auto& traces = m_parser.Traces();
    // m_shownOfTrace gets one entry per trace met, so its size is where the last call stopped.
    for (std::size_t t = m_shownOfTrace.size(); t < traces.size(); ++t) {
        const PlotTraceInfo& trace = traces[t];
        int shown = -1;
        if (m_columns.empty()) {
            if (ShownCount() < m_maxShown) {
                shown = AddShown(trace.name, std::string());
            }
        } else {
            for (int s = 0; s < ShownCount(); ++s) {
                Shown& candidate = m_shown[static_cast<std::size_t>(s)];
                // A slot stands for one trace only: once it has appeared, a later trace that
                // matches the same entry looks for another slot or stays hidden.
                if (!candidate.appeared && Matches(candidate.pick, trace)) {
                    shown = s;
                    if (candidate.name != trace.name) {
                        // Picked by number, named by the header.
                        candidate.name = trace.name;
                        m_listener.OnTraceRenamed(s, candidate.name);
                    }
                    break;
                }
            }
        }
        if (shown >= 0) {
            m_shown[static_cast<std::size_t>(shown)].appeared = true;
            ++m_appearedCount;
        }
        for (std::size_t r = 0; r < m_rateOf.size(); ++r) {
            if (Matches(m_rateOf[r], trace)) {
                m_rateAppeared[r] = true; // a hidden trace has appeared too
                if (shown >= 0) {
                    m_shown[static_cast<std::size_t>(shown)].rate = true;
                    m_anyRate = true;
                }
            }
        }
        m_shownOfTrace.push_back(shown);
    }
    FindPlainColumns();
}

// Maps input columns to shown indices. With `--columns 2,1` the first column is shown second, so
// the targets are {1, 0}. With `--columns 1,3` the second column is hidden, so the list is emptied
// and such lines go through TakeLine.
void CPlotRows::FindPlainColumns() {
    m_plainTargets.clear();
    const std::size_t count = m_shown.size();
    if (m_anyRate || count == 0 || m_appearedCount != static_cast<int>(count)) {
        return;
    }
    const std::span<const int> columnTraces = m_parser.ColumnTraces();
    if (columnTraces.size() < count) {
        return;
    }
    std::vector<char> taken(count, 0);
    for (std::size_t c = 0; c < count; ++c) {
        const int trace = columnTraces[c];
        const int shown = trace < 0 ? -1 : m_shownOfTrace[static_cast<std::size_t>(trace)];
        if (shown < 0 || taken[static_cast<std::size_t>(shown)]) {
            m_plainTargets.clear();
            return;
        }
        taken[static_cast<std::size_t>(shown)] = 1;
        m_plainTargets.push_back(shown);
    }
}

double CPlotRows::RateOf(Shown& shown, double value, double now) {
    // A gap leaves the last reading in place, so the next rate spans the whole time since it.
    if (std::isnan(value)) {
        return kGap;
    }
    // After 130, a reading of 5 gives a gap and becomes the new base; without this the restart
    // would be drawn as a steep negative rate.
    if (!shown.hasLast || value < shown.lastValue) {
        // The first reading, or a counter that started again: nothing to
        // compare with yet.
        shown.lastValue = value;
        shown.lastTime = now;
        shown.hasLast = true;
        return kGap;
    }
    const double seconds = now - shown.lastTime;
    // The old base is kept here. With 100 at 2 s, 110 also at 2 s and 130 at 4 s, the last reading
    // gives (130 - 100) / 2 = 15.
    if (!(seconds > 0.0)) {
        // Read in the same instant as the last one (lines that came in one
        // read): the change is counted with the next that comes later.
        ++m_ratesWithoutTime;
        return kGap;
    }
    m_anyRateShown = true;
    const double rate = (value - shown.lastValue) / seconds;
    shown.lastValue = value;
    shown.lastTime = now;
    return rate;
}

void CPlotRows::UseLineClock() {
    m_lineClock = true;
    if (!m_rateOf.empty() && !m_interval) {
        m_listener.OnNote("--rate-of: the input came all at once, so a rate is the change per "
                          "line (--interval SECONDS makes it the change per second)");
    }
}

void CPlotRows::CloseRow(std::size_t slot) {
    // The gathered values become the row, and the row's old memory is
    // gathered into next: no copy for each of a million rows a second.
    std::vector<double>& row = m_closed[slot];
    row.swap(m_gathered);
    // The size is taken from the new row, because the memory swapped in may date from when fewer
    // traces were shown.
    m_gathered.assign(row.size(), kGap);
    std::fill(m_held.begin(), m_held.end(), 0);
    m_heldCount = 0;
    CountRow(row);
}

// Inlined into TakeLine, the road of nearly every line.
[[gnu::always_inline]] inline bool CPlotRows::TakeWholeRow(std::span<const PlotReading> readings,
                                                           Clock::time_point arrival) {
    // The common line: one value for each trace that has appeared, nothing
    // gathered before it. It makes the row by itself, without going through
    // the gathered one (whose state it leaves as it was: empty).
    constexpr std::size_t kMarks = 64;
    // Marks are bits of one 64-bit word, so more than 64 shown traces take the general road.
    if (m_heldCount != 0 || readings.size() != static_cast<std::size_t>(m_appearedCount) ||
        readings.empty() || m_shown.size() > kMarks) {
        return false;
    }
    std::vector<double>& row = m_closed[0];
    if (readings.size() == m_shown.size()) {
        row.resize(m_shown.size()); // every value is written below
    } else {
        row.assign(m_shown.size(), kGap);
    }
    std::uint64_t marks = 0;
    for (const PlotReading& reading : readings) {
        const int shown = m_shownOfTrace[static_cast<std::size_t>(reading.trace)];
        // The mask keeps the shift valid for a hidden trace, whose -1 becomes 63, before the test
        // below turns it away.
        const std::uint64_t mark = std::uint64_t{1} << (shown & 63);
        if (shown < 0 || (marks & mark) != 0) {
            // Leaving halfway is harmless: m_closed[0] holds no counted row yet, and CloseRow
            // overwrites whatever was written.
            return false; // a hidden trace, or one named twice: the general road
        }
        marks |= mark;
        row[static_cast<std::size_t>(shown)] = reading.value;
    }
    m_gatheredArrival = arrival;
    CountRow(row);
    // As many different shown traces as have appeared means that none of them is missing.
    return true;
}

void CPlotRows::CountRow(std::vector<double>& row) {
    if (!m_start) [[unlikely]] {
        m_start = m_gatheredArrival;
    }
    ++m_dataLines;
    if (m_anyRate) [[unlikely]] {
        ApplyRates(row);
    }
}

// The clock is the row's number times the interval when one is given, so with 0.5 the third row is
// at (3 - 1) * 0.5 = 1 s. With the line clock the step is 1, and otherwise it is the time since
// the first row arrived. CountRow must have counted the row already, or the first would be at -1.
void CPlotRows::ApplyRates(std::vector<double>& row) {
    const double step = m_interval ? *m_interval : 1.0;
    const double now = m_interval || m_lineClock
                           ? static_cast<double>(m_dataLines - 1) * step
                           : std::chrono::duration<double>(m_gatheredArrival - *m_start).count();
    for (std::size_t s = 0; s < row.size(); ++s) {
        if (m_shown[s].rate) {
            row[s] = RateOf(m_shown[s], row[s], now);
        }
    }
}

void CPlotRows::NoteRatesWithoutTime() {
    // One rate shown at any time is enough to prove a time base, and the note is given once at
    // most.
    if (m_anyRateShown || m_ratesWithoutTime == 0 || m_notedRatesWithoutTime) {
        return;
    }
    m_notedRatesWithoutTime = true;
    m_listener.OnNote("--rate-of: the lines came all at once, with no time between them, so no "
                      "rate can be shown; --interval SECONDS gives the time between lines");
}

void CPlotRows::WarnOfMissingNames(const std::string& where) {
    // Set even when nothing turns out to be missing, so that the check runs once, at the hundredth
    // line or at the end of a shorter input.
    m_warnedMissing = true;
    std::string missing;
    const auto add = [&](const std::string& option, const std::string& entry) {
        missing += missing.empty() ? "" : ", ";
        missing += option + " '" + entry + "'";
    };
    for (const Shown& shown : m_shown) {
        if (!shown.pick.empty() && !shown.appeared) {
            add("--columns", shown.pick);
        }
    }
    for (std::size_t r = 0; r < m_rateOf.size(); ++r) {
        if (!m_rateAppeared[r]) {
            add("--rate-of", m_rateOf[r]);
        }
    }
    if (missing.empty()) {
        return;
    }
    // The names the input did have, so a misspelt one is easy to mend.
    constexpr std::size_t kNamesSaid = 24;
    std::string seen;
    const auto& traces = m_parser.Traces();
    for (std::size_t t = 0; t < traces.size() && t < kNamesSaid; ++t) {
        seen += (t ? ", " : "") + traces[t].name;
    }
    if (traces.size() > kNamesSaid) {
        seen += ", ...";
    }
    m_listener.OnNote("no column " + missing + " " + where +
                      "; the columns seen: " + (seen.empty() ? std::string("none") : seen));
}

// Takes `temp=20`, `hum=40`, `temp=21` as follows. The first line closes {20} at once, as temp is
// the only trace so far. The second brings in hum and is held, one of two traces. The third
// completes the row {21, 40}.
int CPlotRows::TakeLine(std::string_view line, bool cut, Clock::time_point arrival) {
    const std::uint64_t lines = m_lines.load(std::memory_order_relaxed) + 1;
    // A plain load and store suffice, as the reader's thread alone writes the counts; other
    // threads just read them.
    m_lines.store(lines, std::memory_order_relaxed);
    const auto readings = m_parser.Parse(line, cut);
    if (cut) {
        m_cut.store(m_cut.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    if (m_parser.LastLineSkipped()) {
        m_skipped.store(m_skipped.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    // Must come before any reading is looked up, since m_shownOfTrace is indexed by the parser's
    // trace number. It also widens the row being gathered, with a gap for each newly shown trace.
    if (m_shownOfTrace.size() < m_parser.Traces().size()) {
        MeetNewTraces();
    }
    if (lines == kLinesBeforeMissingNames && !m_warnedMissing) {
        WarnOfMissingNames("in the first " + std::to_string(lines) + " lines");
        NoteRatesWithoutTime();
    }
    if (TakeWholeRow(readings, arrival)) {
        return 1;
    }
    int closed = 0;
    if (m_heldCount > 0) {
        // A trace named again closes the row gathered so far.
        for (const PlotReading& reading : readings) {
            const int shown = m_shownOfTrace[static_cast<std::size_t>(reading.trace)];
            if (shown >= 0 && m_held[static_cast<std::size_t>(shown)]) {
                // Slot 0 here leaves slot 1 for the line's own row: with `a` held of a and b, a
                // line with both closes {a, gap} and then {a, b}.
                CloseRow(static_cast<std::size_t>(closed++));
                break;
            }
        }
    }
    for (const PlotReading& reading : readings) {
        const int shown = m_shownOfTrace[static_cast<std::size_t>(reading.trace)];
        if (shown < 0) {
            continue;
        }
        const auto s = static_cast<std::size_t>(shown);
        // A trace named twice within one line keeps the later value and is counted once.
        m_gathered[s] = reading.value;
        if (!m_held[s]) {
            m_held[s] = 1;
            if (m_heldCount++ == 0) {
                m_gatheredArrival = arrival;
            }
        }
    }
    // The first test matters when nothing shown has appeared: both counts are then 0, and an empty
    // row would close.
    if (m_heldCount > 0 && m_heldCount == m_appearedCount) {
        CloseRow(static_cast<std::size_t>(closed++));
    }
    return closed;
}

std::size_t CPlotRows::TakePlainRows(std::string_view text, Clock::time_point arrival,
                                     double* cells, std::size_t stride, std::size_t maxRows,
                                     std::size_t maxLine, std::size_t& used) {
    used = 0;
    if (m_heldCount != 0 || m_plainTargets.empty()) {
        return 0;
    }
    const std::size_t rows =
        m_parser.ReadPlainRows(text, m_plainTargets, cells, stride, maxRows, maxLine, used);
    if (rows == 0) {
        return 0;
    }
    const std::uint64_t before = m_lines.load(std::memory_order_relaxed);
    const std::uint64_t lines = before + rows;
    m_lines.store(lines, std::memory_order_relaxed);
    // A block can jump past the hundredth line, so the crossing is tested: from 90 lines, 50 rows
    // lead to 140, and TakeLine would never see exactly 100.
    if (before < kLinesBeforeMissingNames && lines >= kLinesBeforeMissingNames &&
        !m_warnedMissing) {
        WarnOfMissingNames("in the first " + std::to_string(kLinesBeforeMissingNames) + " lines");
        NoteRatesWithoutTime();
    }
    // The start and the row count are kept here too, so that a rate trace appearing later is timed
    // on the same clock. No rates are applied, because m_plainTargets is empty while any trace is
    // a rate.
    if (!m_start) {
        m_start = arrival;
    }
    m_dataLines += rows;
    return rows;
}

int CPlotRows::FinishInput() {
    int closed = 0;
    if (m_heldCount > 0) {
        // The last row may be partial; traces it did not hear of stay gaps. It is closed before
        // the notes, as it may yield the first rate.
        CloseRow(static_cast<std::size_t>(closed++));
    }
    if (!m_warnedMissing) {
        WarnOfMissingNames("in the input");
    }
    NoteRatesWithoutTime();
    return closed;
}
