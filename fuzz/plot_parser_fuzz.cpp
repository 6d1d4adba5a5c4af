// libFuzzer target for what quendrel-plot does with its input: the bytes go
// through the line splitter (in chunks whose sizes the input chooses, with a
// short line limit so that cut lines are common) into the rows for the chart,
// which parse every line. It checks what the window relies on: every reading
// names a trace the parser knows, every value is finite or a gap, and rows are
// exactly as wide as the traces shown. The same bytes then go the reader's
// road into the session, which reads plain lines many at a time straight into
// its batch: the rows that reach the chart and the counts must be, bit for
// bit, what the rows make of the lines one at a time.

#include "plot/line_parser.h"
#include "plot/line_splitter.h"
#include "plot/plot_rows.h"
#include "plot/plot_session.h"
#include "tests/support/immediate_plot_ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

class CCountingListener : public CShownTraceListener {
public:
    void OnTraceShown(int shown, const std::string&) override {
        if (shown != m_shown) {
            std::abort();
        }
        ++m_shown;
    }
    void OnTraceRenamed(int shown, const std::string&) override {
        if (shown < 0 || shown >= m_shown) {
            std::abort();
        }
    }

private:
    int m_shown = 0;
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks the options, the second the chunk size.
    const std::uint8_t options = data[0];
    const std::size_t chunk = 1 + data[1] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    CCountingListener listener;
    std::vector<std::string> columns;
    if (options & 1) {
        columns = {"2", "time", "1"};
    }
    std::vector<std::string> rates;
    if (options & 2) {
        rates = {"1", "rx"};
    }
    const std::optional<double> interval = options & 4 ? std::optional<double>(0.25) : std::nullopt;
    CPlotRows rows(columns, rates, interval, 1 + (options >> 3), listener);
    if (data[1] & 0x80) {
        rows.UseLineClock();
    }
    CLineParser parser;
    CLineSplitter splitter(1 + (options >> 2) * 4);
    std::uint64_t lines = 0;
    auto tick = CPlotRows::Clock::time_point{};
    const auto take = [&](std::string_view line, bool cut) {
        ++lines;
        tick += std::chrono::milliseconds(line.size() % 3);
        const int closed = rows.TakeLine(line, cut, tick);
        Check(closed >= 0 && closed <= 2);
        for (int k = 0; k < closed; ++k) {
            Check(rows.Row(k).size() == static_cast<std::size_t>(rows.ShownCount()));
            for (double v : rows.Row(k)) {
                Check(std::isnan(v) || std::isfinite(v));
            }
        }
        for (const PlotReading& r : parser.Parse(line, cut)) {
            Check(r.trace >= 0 && static_cast<std::size_t>(r.trace) < parser.Traces().size());
            Check(std::isnan(r.value) || std::isfinite(r.value));
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        splitter.Feed(bytes.substr(at, chunk), take);
    }
    splitter.Finish(take);
    Check(rows.FinishInput() <= 1);
    Check(rows.FinishInput() == 0);
    Check(rows.GetLineCount() == lines);

    // Every token the parser reads as a plain number is the double
    // std::from_chars makes of it, bit for bit.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t stop = std::min(bytes.find_first_of(" \n,;", at), bytes.size());
        const std::string_view token = bytes.substr(at, stop - at);
        at = stop + 1;
        double ours = 0.0;
        double theirs = 0.0;
        const auto [end, error] =
            std::from_chars(token.data(), token.data() + token.size(), theirs);
        if (CLineParser::ReadNumber(token, ours) == CLineParser::NumberKind::Number &&
            error == std::errc() && end == token.data() + token.size()) {
            Check(std::memcmp(&ours, &theirs, sizeof ours) == 0);
        }
    }
    Check(rows.GetTraceCount() <= 1 + (options >> 3));

    // The reader's road beside the rows alone, a read's lines arriving at once.
    const std::size_t maxLine = 1 + (options >> 2) * 4;
    const int maxTraces = 1 + (options >> 3);
    CQuietTraceListener quiet;
    CPlotRows alone(columns, rates, interval, maxTraces, quiet);
    PlotOptions plotOptions;
    plotOptions.columns = columns;
    plotOptions.rateOf = rates;
    plotOptions.interval = interval;
    CImmediatePlotUi ui;
    CPlotSession session(plotOptions, maxTraces, ui);
    ui.m_session = &session;
    ui.OnTracesChanged();
    if (data[1] & 0x80) {
        alone.UseLineClock();
        session.UseLineClock();
    }
    std::vector<std::vector<double>> expected;
    auto arrival = CPlotRows::Clock::time_point{};
    const auto takeAlone = [&](std::string_view line, bool cut) {
        const int closed = alone.TakeLine(line, cut, arrival);
        for (int k = 0; k < closed; ++k) {
            expected.push_back(alone.Row(k));
        }
    };
    const auto sessionLine = [&](std::string_view line, bool cut) {
        session.OnLine(line, cut, arrival);
    };
    const auto sessionLines = [&](std::string_view text) {
        return session.OnLines(text, maxLine, arrival);
    };
    CLineSplitter aloneLines(maxLine);
    CLineSplitter readerLines(maxLine);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        arrival += std::chrono::milliseconds(1 + at % 3);
        aloneLines.Feed(bytes.substr(at, chunk), takeAlone);
        readerLines.Feed(bytes.substr(at, chunk), sessionLines, sessionLine);
        session.OnReadDone();
    }
    aloneLines.Finish(takeAlone);
    readerLines.Finish(sessionLine);
    if (alone.FinishInput() == 1) {
        expected.push_back(alone.Row(0));
    }
    session.OnEnd("");
    Check(ui.m_rows.size() == expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        Check(ui.m_rows[r].size() == expected[r].size());
        Check(std::memcmp(ui.m_rows[r].data(), expected[r].data(),
                          expected[r].size() * sizeof(double)) == 0);
    }
    const PlotCaptionState counts = session.GetCounts();
    Check(counts.lines == alone.GetLineCount() && counts.skipped == alone.GetSkippedCount() &&
          counts.cut == alone.GetCutCount() && counts.traces == alone.GetTraceCount());
    return 0;
}
