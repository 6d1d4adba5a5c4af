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
    std::vector<std::string> events;
};

// The row a line makes as "v1 v2 ..." ("-" for a gap), or "none".
std::string RowOf(CPlotRows& rows, std::string_view line, Clock::time_point at = {}) {
    if (!rows.TakeLine(line, false, at)) {
        return "none";
    }
    std::string out;
    for (double v : rows.Row()) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::isnan(v) ? std::string("-") : std::to_string(static_cast<long long>(v));
    }
    return out;
}

TEST(PlotRows, ShowsEveryTraceInTheOrderTheyAppear) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 32, listener);
    EXPECT_EQ(RowOf(rows, "1 2"), "1 2");
    EXPECT_EQ(RowOf(rows, "no numbers here"), "none");
    EXPECT_EQ(RowOf(rows, "x=5"), "- - 5");
    EXPECT_EQ(RowOf(rows, ""), "none");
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

TEST(PlotRows, ShowsNoMoreTracesThanTheChartHolds) {
    CRecordingListener listener;
    CPlotRows rows({}, {}, std::nullopt, 2, listener);
    EXPECT_EQ(RowOf(rows, "1 2 3"), "1 2");
    EXPECT_EQ(RowOf(rows, "a=4"), "none");
    EXPECT_EQ(rows.GetTraceCount(), 2);
}

} // namespace
