#include "plot/plot_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Clock = CPlotRows::Clock;
using namespace std::chrono_literals;

class CRecordingListener : public CShownTraceListener {
public:
    void OnTraceShown(int shown, const std::string& name) override {
        events.push_back("shown " + std::to_string(shown) + " " + name);
    }
    void OnTraceRenamed(int shown, const std::string& name) override {
        events.push_back("renamed " + std::to_string(shown) + " " + name);
    }
    void OnNote(const std::string& text) override { notes.push_back(text); }
    std::vector<std::string> events;
    std::vector<std::string> notes;
};

// The rows closed, as "v1 v2 ..." ("-" for a gap) joined by " | ", or "none".
std::string RowsClosed(const CPlotRows& rows, int closed) {
    if (closed == 0) {
        return "none";
    }
    std::string out;
    for (int k = 0; k < closed; ++k) {
        out += k ? " | " : "";
        bool first = true;
        for (double v : rows.Row(k)) {
            out += first ? "" : " ";
            first = false;
            out += std::isnan(v) ? std::string("-") : std::to_string(static_cast<long long>(v));
        }
    }
    return out;
}

// The rows a line closes.
std::string RowOf(CPlotRows& rows, std::string_view line, Clock::time_point at = {}) {
    return RowsClosed(rows, rows.TakeLine(line, false, at));
}

TEST(PlotRows, ShowsEveryTraceInTheOrderTheyAppear) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 32, listener);
    EXPECT_EQ(RowOf(rows, "1 2"), "1 2");
    EXPECT_EQ(RowOf(rows, "no numbers here"), "none");
    // A line that names only some of the traces gathers a row, which the end
    // of input closes.
    EXPECT_EQ(RowOf(rows, "x=5"), "none");
    EXPECT_EQ(RowOf(rows, ""), "none");
    EXPECT_EQ(RowsClosed(rows, rows.FinishInput()), "- - 5");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"shown 0 1", "shown 1 2", "shown 2 x"}));
    EXPECT_EQ(rows.GetLineCount(), 4u);
    EXPECT_EQ(rows.GetSkippedCount(), 1u);
    EXPECT_EQ(rows.GetTraceCount(), 3);
}

TEST(PlotRows, ColumnsPickAndOrderByNameOrNumber) {
    CRecordingListener listener;
    CPlotRows rows({"amps", "1"}, {}, std::nullopt, 32, listener);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"shown 0 amps", "shown 1 1"}));
    EXPECT_EQ(RowOf(rows, "time,volts,amps"), "none");
    EXPECT_EQ(listener.events.back(), "renamed 1 time"); // column 1 as the header names it
    EXPECT_EQ(RowOf(rows, "10,20,30"), "30 10");
    EXPECT_EQ(RowOf(rows, "volts=7"), "none"); // only hidden traces
    EXPECT_EQ(rows.GetTraceCount(), 2);
}

TEST(PlotRows, ARateIsTheChangePerSecondOfAGrowingCounter) {
    CRecordingListener listener;
    // With --interval the lines are the clock: two lines a second here.
    CPlotRows rows({}, {"rx"}, 0.5, 32, listener);
    const char* lines[] = {"rx=100 tx=1", "rx=200 tx=2", "rx=400 tx=3", "rx=nan tx=4",
                           "rx=500 tx=5", "rx=50 tx=6",  "rx=150 tx=7"};
    const char* expected[] = {"- 1", "200 2", "400 3", "- 4", "100 5", "- 6", "200 7"};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(RowOf(rows, lines[i]), expected[i]) << lines[i];
    }
}

TEST(PlotRows, ARateWithoutIntervalUsesArrivalTimes) {
    CRecordingListener listener;
    CPlotRows rows({}, {"1"}, std::nullopt, 32, listener);
    const Clock::time_point t0{};
    EXPECT_EQ(RowOf(rows, "eth0: 1000 5", t0), "- 5");
    // Read in the same instant: the change waits for a later line.
    EXPECT_EQ(RowOf(rows, "eth0: 1500 5", t0), "- 5");
    EXPECT_EQ(RowOf(rows, "eth0: 3000 5", t0 + 2s), "1000 5");
}

struct GatherCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> lines; // line, the rows it closes
    const char* atEnd;                                      // the row the end closes
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.what;
}

class RowsOfSeveralLines : public testing::TestWithParam<GatherCase> {};

TEST_P(RowsOfSeveralLines, CloseWhenATraceRepeatsOrAllHaveCome) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 32, listener);
    for (const auto& [line, expected] : GetParam().lines) {
        EXPECT_EQ(RowOf(rows, line), expected) << line;
    }
    EXPECT_EQ(RowsClosed(rows, rows.FinishInput()), GetParam().atEnd);
}

const GatherCase kGatherCases[] = {
    {"alternate lines make one row",
     {{"temp=1", "1"}, {"hum=2", "none"}, {"temp=3", "3 2"}, {"hum=4", "none"}, {"temp=5", "5 4"}},
     "none"},
    {"a trace named again closes the row",
     {{"a=1 b=2", "1 2"}, {"a=3", "none"}, {"a=4", "3 -"}},
     "4 -"},
    {"a line that closes the row and is whole itself",
     {{"a=1 b=2", "1 2"}, {"a=3", "none"}, {"a=4 b=5", "3 - | 4 5"}},
     "none"},
    {"lines of every column are rows of their own", {{"1 2", "1 2"}, {"3 4", "3 4"}}, "none"},
    {"a gap names its trace too", {{"a=1 b=2", "1 2"}, {"a=nan", "none"}, {"b=3", "- 3"}}, "none"},
    {"lines of nothing do not close a row",
     {{"a=1 b=2", "1 2"}, {"a=3", "none"}, {"no numbers", "none"}, {"", "none"}},
     "3 -"},
};

INSTANTIATE_TEST_SUITE_P(Table, RowsOfSeveralLines, testing::ValuesIn(kGatherCases));

TEST(PlotRows, SixHundredAlternatingLinesDrawBothTraces) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 32, listener);
    int rowsMade = 0;
    int whole = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string line =
            (i % 2 ? "hum=" : "temp=") + std::to_string(i % 2 ? 40 + i % 7 : 20 + i % 5);
        const int closed = rows.TakeLine(line, false, {});
        for (int k = 0; k < closed; ++k) {
            ++rowsMade;
            const auto& row = rows.Row(k);
            whole += row.size() == 2 && !std::isnan(row[0]) && !std::isnan(row[1]);
        }
    }
    rowsMade += rows.FinishInput();
    // The first line is a row alone (temp is the only trace then); each pair
    // after it is one row holding both.
    EXPECT_EQ(rowsMade, 301); // and the last line's, which the end closes
    EXPECT_EQ(whole, 299);
    EXPECT_EQ(rows.GetTraceCount(), 2);
}

TEST(PlotRows, ARateOfInputThatCameAtOnceCountsLinesAndSaysSo) {
    CRecordingListener listener;
    CPlotRows rows({}, {"rx"}, std::nullopt, 32, listener);
    rows.UseLineClock();
    ASSERT_EQ(listener.notes.size(), 1u);
    EXPECT_NE(listener.notes[0].find("--interval"), std::string::npos) << listener.notes[0];
    // Every line arrived in the same instant; each is one step of the rate.
    EXPECT_EQ(RowOf(rows, "rx=100"), "-");
    EXPECT_EQ(RowOf(rows, "rx=250"), "150");
    EXPECT_EQ(RowOf(rows, "rx=300"), "50");
}

TEST(PlotRows, RatesOfAStreamThatCameAtOnceAreNotLeftEmptyInSilence) {
    // A pipe that brought every line in one read (`cat file |`): no time
    // between the lines, so no rate; the end of input says why.
    CRecordingListener listener;
    CPlotRows rows({}, {"rx"}, std::nullopt, 32, listener);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowOf(rows, "rx=" + std::to_string(i * 100)), "-");
    }
    EXPECT_TRUE(listener.notes.empty());
    rows.FinishInput();
    ASSERT_EQ(listener.notes.size(), 1u);
    EXPECT_NE(listener.notes[0].find("--interval"), std::string::npos) << listener.notes[0];
    // Rates that had their time say nothing.
    CRecordingListener timed;
    CPlotRows later({}, {"rx"}, std::nullopt, 32, timed);
    later.TakeLine("rx=1", false, Clock::time_point{});
    later.TakeLine("rx=2", false, Clock::time_point{}); // same instant, then later ones
    later.TakeLine("rx=3", false, Clock::time_point{} + 1s);
    later.FinishInput();
    EXPECT_TRUE(timed.notes.empty());
}

TEST(PlotRows, NamesThatNeverAppearAreSaidOnceWithTheNamesSeen) {
    struct Case {
        int lines; // lines read before the end
        std::size_t notesBeforeEnd;
        const char* where;
    };
    for (const Case c : {Case{150, 1, "in the first 100 lines"}, Case{3, 0, "in the input"}}) {
        CRecordingListener listener;
        CPlotRows rows({"time", "foo", "7"}, {"nosuch", "time"}, std::nullopt, 32, listener);
        for (int i = 0; i < c.lines; ++i) {
            rows.TakeLine(i == 0 ? "time,volts" : "1,2", false, Clock::time_point{} + i * 1s);
            if (i == 98) {
                EXPECT_TRUE(listener.notes.empty());
            }
        }
        EXPECT_EQ(listener.notes.size(), c.notesBeforeEnd) << c.lines;
        rows.FinishInput();
        ASSERT_EQ(listener.notes.size(), 1u) << c.lines;
        EXPECT_EQ(listener.notes[0], std::string("no column --columns 'foo', --columns '7', "
                                                 "--rate-of 'nosuch' ") +
                                         c.where + "; the columns seen: time, volts");
    }
    // Names that all came are not warned of, shown or not.
    CRecordingListener listener;
    CPlotRows rows({"b"}, {"a"}, std::nullopt, 32, listener);
    rows.TakeLine("a=1 b=2", false, {});
    rows.FinishInput();
    EXPECT_TRUE(listener.notes.empty());
}

TEST(PlotRows, ShowsNoMoreTracesThanTheChartHolds) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 2, listener);
    EXPECT_EQ(RowOf(rows, "1 2 3"), "1 2");
    EXPECT_EQ(RowOf(rows, "a=4"), "none");
    EXPECT_EQ(rows.GetTraceCount(), 2);
}

} // namespace
