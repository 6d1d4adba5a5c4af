// The arithmetic and data behind the chart for live data: the one layout
// (legend, labels that would overrun the plot), limits rounded from the data,
// time-axis labels, the history of steps and the envelope of a step.

#include "chart/chart_history.h"
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace chart_model;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Layout LayoutOf(CRect client, double lower, double upper, int decimals, int legend = 0) {
    LayoutInput input;
    input.clientRect = client;
    input.lowerLimit = lower;
    input.upperLimit = upper;
    input.decimals = decimals;
    input.legendHeight = legend;
    return ComputeChartLayout(input);
}

} // namespace

TEST(ChartLayout, OneLayoutHoldsTheMarginRule) {
    const Layout l = LayoutOf(CRect(0, 0, 300, 100), -10.0, 10.0, 1);
    EXPECT_EQ(l.plotRect, CRect(36, 10, 290, 75));
    EXPECT_EQ(l.plotWidth, 254);
    EXPECT_EQ(l.plotHeight, 65);
    EXPECT_DOUBLE_EQ(l.pixelsPerUnit, 3.25);

    // A legend takes one line off the top of the plot and nothing else.
    const Layout legend = LayoutOf(CRect(0, 0, 300, 100), -10.0, 10.0, 1, 16);
    EXPECT_EQ(legend.plotRect, CRect(36, 26, 290, 75));
    EXPECT_DOUBLE_EQ(legend.pixelsPerUnit, 49.0 / 20.0);
}

TEST(ChartLayout, LabelsThatWouldOverrunThePlotLeaveItOneStep) {
    const struct {
        const char* name;
        CRect client;
        double lower, upper;
        int decimals;
    } cases[] = {
        {"limits of 1e300", CRect(0, 0, 300, 100), -1e300, 1e300, 1},
        {"64 decimals", CRect(0, 0, 300, 100), -10.0, 10.0, 64},
        {"no room at all", CRect(0, 0, 0, 0), -10.0, 10.0, 3},
        {"narrower than the margin", CRect(0, 0, 50, 100), -10.0, 10.0, 3},
    };
    for (const auto& c : cases) {
        const Layout l = LayoutOf(c.client, c.lower, c.upper, c.decimals);
        EXPECT_EQ(l.plotWidth, kStepPixels) << c.name;
        EXPECT_EQ(l.plotRect.right, c.client.right - kLayoutRightMargin) << c.name;
        EXPECT_EQ(SampleCountLabel(l.plotWidth, kStepPixels), "1") << c.name;
    }
    // Where the labels fit, the margin rule stands as it is.
    EXPECT_EQ(LayoutOf(CRect(0, 0, 300, 100), -10.0, 10.0, 3).plotRect.left, 48);
}

TEST(ScaleFromData, LimitsRoundOutwardsToARoundStep) {
    const struct {
        double low, high;
        double lower, upper;
    } cases[] = {
        {0.0, 37.0, 0.0, 40.0},           // step 10
        {20.0, 35.0, 20.0, 35.0},         // step 5 (a quarter of 15 is 3.75)
        {1000.0, 1010.0, 1000.0, 1010.0}, // step 5
        {-3.0, 7.0, -5.0, 10.0},          // step 5
        {0.12, 0.13, 0.12, 0.13},         // step 0.005
        {-1e6, 1e6, -1e6, 1e6},           // step 5e5
        {5.0, 5.0, 4.5, 5.5},             // zero width: one step of a tenth either side
        {0.0, 0.0, -1.0, 1.0},
        {7.0, -3.0, -5.0, 10.0}, // given the other way round
    };
    for (const auto& c : cases) {
        const auto limits = RoundLimits(c.low, c.high);
        ASSERT_TRUE(limits) << c.low << " " << c.high;
        EXPECT_NEAR(limits->lower, c.lower, 1e-9 * std::fabs(c.lower) + 1e-12) << c.low;
        EXPECT_NEAR(limits->upper, c.upper, 1e-9 * std::fabs(c.upper) + 1e-12) << c.high;
    }
    for (double v : {0.3, 1.0, 1.5, 2.0, 2.1, 4.9, 7.0, 0.00042, 3e12}) {
        const double step = RoundStepAtLeast(v);
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 5) < 1e-9)
            << v << " gives " << step;
        EXPECT_GE(step, v * (1 - 1e-12));
        EXPECT_LT(step, v * 2.5 + 1e-15);
    }
    EXPECT_FALSE(RoundLimits(kNaN, 1.0));
    EXPECT_FALSE(RoundLimits(0.0, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(RoundLimits(-1.7e308, 1.7e308)) << "the range itself overflows";
}

TEST(TimeAxis, SpanReadsInAUnitThatKeepsTheNumberBelowAThousand) {
    const struct {
        int steps;
        double seconds;
        const char* label;
    } cases[] = {
        {63, 0.004, "252 ms"},
        {63, 0.1, "6.3 s"},
        {100, 0.01, "1 s"},
        {63, 1.0, "63 s"},
        {999, 1.0, "999 s"},
        {1000, 1.0, "16.7 min"},
        {88, 60.0, "88 min"},
        {1, 0.0001, "0.1 ms"},
        {63, 1.0 / 60.0, "1.05 s"},
        {0, 0.5, "0 ms"},
        {1, 0.00001, "0.01 ms"},
        // Beyond 999 min, hours and days; beyond 999 days and below 0.01 ms an
        // exponent, never a long number or "0 ms".
        {600, 100.0, "16.7 h"},
        {72, 1e12, "8.3e8 d"},
        {1, 86400.0 * 999.0, "999 d"},
        {72, 1e300, "8.3e296 d"},
        {75, 1e-12, "7.5e-11 s"},
        {1 << 26, 1.7e308, "1.3e311 d"},
        {1, 5e-324, "4.9e-324 s"},
    };
    for (const auto& c : cases) {
        const CString label = TimeSpanLabel(c.steps, c.seconds);
        EXPECT_EQ(label, c.label) << c.steps << " x " << c.seconds;
        EXPECT_LE(label.GetLength(), 10) << label.str();
    }
}

TEST(History, KeepsTheNewestStepsAndNumbersThemFromTheStart) {
    CChartHistory history;
    history.AddTrace();
    history.SetCapacity(4);
    for (int i = 0; i < 10; ++i) {
        const double v = i;
        history.AppendValues(&v, 1);
    }
    EXPECT_EQ(history.GetAppendedCount(), 10u);
    EXPECT_EQ(history.GetStoredCount(), 4u);
    EXPECT_EQ(history.GetFirst(), 6u);
    EXPECT_FALSE(history.Holds(5));
    EXPECT_EQ(history.GetValue(0, 6), 6.0);
    EXPECT_EQ(history.GetValue(0, 9), 9.0);

    // A longer length keeps what is stored; a shorter one keeps the newest.
    history.SetCapacity(8);
    EXPECT_EQ(history.GetStoredCount(), 4u);
    EXPECT_EQ(history.GetValue(0, 7), 7.0);
    history.SetCapacity(2);
    EXPECT_EQ(history.GetFirst(), 8u);
    EXPECT_EQ(history.GetValue(0, 8), 8.0);
    EXPECT_EQ(history.GetValue(0, 9), 9.0);

    // A trace added later has gaps where it did not exist; a step that gives
    // fewer values than there are traces leaves the rest gaps.
    history.AddTrace();
    EXPECT_TRUE(std::isnan(history.GetValue(1, 9)));
    const double both[] = {1.5, 2.5};
    history.AppendValues(both, 2);
    history.AppendValues(both, 1);
    EXPECT_EQ(history.GetValue(1, 10), 2.5);
    EXPECT_TRUE(std::isnan(history.GetValue(1, 11)));
    EXPECT_EQ(history.GetValue(0, 11), 1.5);
}

TEST(History, TakesMemoryAsStepsComeAndKeepsThemAcrossEachGrowth) {
    constexpr std::size_t length = std::size_t{1} << 16;
    CChartHistory history;
    history.AddTrace();
    history.AddTrace();
    history.SetCapacity(length);
    EXPECT_EQ(history.GetAllocatedSteps(), CChartHistory::kFirstAllocation)
        << "not the whole capacity";
    CStepEnvelope envelope;
    envelope.SetTraceCount(2);
    std::vector<std::size_t> capacities;
    const std::uint64_t total = length + 1000;
    for (std::uint64_t s = 0; s < total; ++s) {
        const double v = static_cast<double>(s);
        if (s == 100) {
            // Trace 0's envelope starts before the first growth.
            const double rows[] = {v - 0.5, kNaN, v, kNaN};
            envelope.Reset();
            envelope.Add(rows, 2, 2);
            history.Append(envelope.GetStep());
        } else {
            const double row[] = {v, -v};
            history.AppendValues(row, 2);
        }
        if (capacities.empty() || capacities.back() != history.GetAllocatedSteps()) {
            capacities.push_back(history.GetAllocatedSteps());
        }
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{4096, 16384, length}))
        << "fourfold, up to the capacity";
    EXPECT_EQ(history.GetStoredCount(), length);
    EXPECT_EQ(history.GetFirst(), total - length);
    for (std::uint64_t s = history.GetFirst(); s < total; s += 997) {
        EXPECT_EQ(history.GetValue(0, s), static_cast<double>(s));
        EXPECT_EQ(history.GetValue(1, s), -static_cast<double>(s));
        EXPECT_EQ(history.GetMin(0, s), static_cast<double>(s));
    }

    // Shorter and longer again: the newest kept, and room only for them.
    history.SetCapacity(1000);
    EXPECT_EQ(history.GetAllocatedSteps(), 1000u);
    history.SetCapacity(length);
    EXPECT_EQ(history.GetAllocatedSteps(), CChartHistory::kFirstAllocation);
    EXPECT_EQ(history.GetValue(1, total - 1), -static_cast<double>(total - 1));
    EXPECT_EQ(history.GetFirst(), total - 1000);
}

TEST(History, AnEnvelopeStartedBeforeAGrowthIsKept) {
    CChartHistory history;
    history.AddTrace();
    history.SetCapacity(std::size_t{1} << 20);
    CStepEnvelope envelope;
    envelope.SetTraceCount(1);
    const double rows[] = {3.0, -7.0, 5.0};
    envelope.Add(rows, 3, 1);
    history.Append(envelope.GetStep());
    for (std::size_t s = 1; s < CChartHistory::kFirstAllocation + 1; ++s) {
        const double v = 1.0;
        history.AppendValues(&v, 1);
    }
    ASSERT_GT(history.GetAllocatedSteps(), CChartHistory::kFirstAllocation);
    EXPECT_EQ(history.GetMin(0, 0), -7.0);
    EXPECT_EQ(history.GetMax(0, 0), 5.0);
    EXPECT_EQ(history.GetValue(0, 0), 5.0);
}

TEST(History, KeepsAnEnvelopeOnlyForTracesWhoseStepsStoodForSeveralSamples) {
    CChartHistory history;
    history.AddTrace();
    history.AddTrace();
    history.SetCapacity(8);
    const double first[] = {1.0, 2.0};
    history.AppendValues(first, 2);
    EXPECT_FALSE(history.HasEnvelope(0));

    CStepEnvelope envelope;
    envelope.SetTraceCount(2);
    // Trace 0 gets a one-sample spike among quiet samples, trace 1 only NaN.
    const std::vector<double> rows = {0.0, kNaN, 0.1, kNaN, 9.0, kNaN, -0.2, kNaN, 0.3, kNaN};
    envelope.Add(rows.data(), 5, 2);
    EXPECT_EQ(envelope.GetSamples(), 5u);
    history.Append(envelope.GetStep());
    EXPECT_TRUE(history.HasEnvelope(0));
    EXPECT_FALSE(history.HasEnvelope(1)) << "trace 1 had no value in the step";
    EXPECT_EQ(history.GetValue(0, 1), 0.3) << "the step shows its last value";
    EXPECT_EQ(history.GetMax(0, 1), 9.0) << "and keeps its spike";
    EXPECT_EQ(history.GetMin(0, 1), -0.2);
    EXPECT_EQ(history.GetSamples(1), 5u);
    EXPECT_TRUE(std::isnan(history.GetMin(1, 1))) << "no value, no envelope";
    // Steps from before the first envelope read as one sample each.
    EXPECT_EQ(history.GetMin(0, 0), 1.0);
    EXPECT_EQ(history.GetMax(0, 0), 1.0);

    envelope.Reset();
    EXPECT_TRUE(envelope.IsEmpty());
    // Rows wider than the traces: the extra values are not traces.
    const double wide[] = {4.0, 5.0, 6.0};
    envelope.Add(wide, 1, 3);
    EXPECT_EQ(envelope.GetStep().values[1], 5.0);

    // Only the values given are read (a feed's short rows): the rest are gaps
    // in the step, whatever the cells behind them hold.
    envelope.Reset();
    const double shortRows[] = {1.0, 99.0, 2.0, 99.0};
    envelope.Add(shortRows, 2, 2, 1);
    const CChartHistory::Step step = envelope.GetStep();
    EXPECT_EQ(step.values[0], 2.0);
    EXPECT_EQ(step.mins[0], 1.0);
    EXPECT_TRUE(std::isnan(step.values[1]));
    EXPECT_FALSE(step.maxs[1] >= 99.0) << "a value beyond those given entered the envelope";

    // By column: trace 0's three values, then trace 1's.
    envelope.Reset();
    const double columns[] = {4.0, -1.0, 3.0, 8.0, 9.0, 7.0};
    envelope.AddColumns(columns, 3, 3, 2);
    const CChartHistory::Step byColumn = envelope.GetStep();
    EXPECT_EQ(byColumn.mins[0], -1.0);
    EXPECT_EQ(byColumn.values[0], 3.0);
    EXPECT_EQ(byColumn.maxs[1], 9.0);
    EXPECT_EQ(byColumn.values[1], 7.0);
}
