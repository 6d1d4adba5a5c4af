#include "plot/plot_rows.h"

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
      m_maxShown(maxShown), m_listener(listener) {
    // Picked traces are shown in the order given from the start, so the
    // legend reads as asked whichever of them appears first.
    for (const std::string& entry : m_columns) {
        if (ShownCount() < m_maxShown) {
            AddShown(entry, entry);
        }
    }
}

bool CPlotRows::Matches(const std::string& entry, const PlotTraceInfo& trace) {
    const std::optional<int> column = ColumnNumber(entry);
    return column ? trace.column == *column : trace.name == entry;
}

int CPlotRows::AddShown(std::string name, std::string pick) {
    Shown shown;
    shown.name = std::move(name);
    shown.pick = std::move(pick);
    const int index = ShownCount();
    m_shown.push_back(std::move(shown));
    m_row.push_back(kGap);
    m_traceCount.store(ShownCount(), std::memory_order_relaxed);
    m_listener.OnTraceShown(index, m_shown.back().name);
    return index;
}

void CPlotRows::MeetNewTraces() {
    const auto& traces = m_parser.Traces();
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
                if (Matches(candidate.pick, trace)) {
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
            Shown& s = m_shown[static_cast<std::size_t>(shown)];
            for (const std::string& entry : m_rateOf) {
                if (Matches(entry, trace)) {
                    s.rate = true;
                    m_anyRate = true;
                }
            }
        }
        m_shownOfTrace.push_back(shown);
    }
}

double CPlotRows::RateOf(Shown& shown, double value, double now) {
    if (std::isnan(value)) {
        return kGap;
    }
    if (!shown.hasLast || value < shown.lastValue) {
        // The first reading, or a counter that started again: nothing to
        // compare with yet.
        shown.lastValue = value;
        shown.lastTime = now;
        shown.hasLast = true;
        return kGap;
    }
    const double seconds = now - shown.lastTime;
    if (!(seconds > 0.0)) {
        // Read in the same instant as the last one (lines that came in one
        // read): the change is counted with the next that comes later.
        return kGap;
    }
    const double rate = (value - shown.lastValue) / seconds;
    shown.lastValue = value;
    shown.lastTime = now;
    return rate;
}

bool CPlotRows::TakeLine(std::string_view line, bool cut, Clock::time_point arrival) {
    m_lines.store(m_lines.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    const auto readings = m_parser.Parse(line, cut);
    if (cut) {
        m_cut.store(m_cut.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    if (m_parser.LastLineSkipped()) {
        m_skipped.store(m_skipped.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    if (m_shownOfTrace.size() < m_parser.Traces().size()) {
        MeetNewTraces();
    }
    bool any = false;
    for (double& value : m_row) {
        value = kGap;
    }
    for (const PlotReading& reading : readings) {
        const int shown = m_shownOfTrace[static_cast<std::size_t>(reading.trace)];
        if (shown >= 0) {
            m_row[static_cast<std::size_t>(shown)] = reading.value;
            any = true;
        }
    }
    if (!any) {
        return false;
    }
    if (!m_start) {
        m_start = arrival;
    }
    ++m_dataLines;
    if (m_anyRate) {
        const double now = m_interval ? static_cast<double>(m_dataLines - 1) * *m_interval
                                      : std::chrono::duration<double>(arrival - *m_start).count();
        for (std::size_t s = 0; s < m_shown.size(); ++s) {
            if (m_shown[s].rate) {
                m_row[s] = RateOf(m_shown[s], m_row[s], now);
            }
        }
    }
    return true;
}
