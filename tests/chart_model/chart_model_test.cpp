/*
 * Pins the chart arithmetic to figures worked out by hand: layout, scale, rows, grid, label margin
 * and label texts. Most tests take a plot bottom and a pixels-per-unit scale from ComputeLayout
 * and pass them to RowOfValue, so a wrong scale shows up in the rows too. ReferenceChart is the
 * chart several tests share, built afresh in each. The later tests go to the edges: infinities,
 * NaN, zero spans and client areas with no room for a plot.
 */
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace chart_model;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The chart the figures below are worked out for: a 300 x 100 client area with
// limits -10...10 and one decimal.
struct ReferenceChart {
    // Insets of 20, 10, 10 and 25 pixels (left, top, right, bottom) leave a plot 65 high, and 65 /
    // 20.0 is 3.25 pixels per unit.
    Layout layout = ComputeLayout(CRect(0, 0, 300, 100), 20.0);
    int Row(double v) const {
        // value() throws when there is no row, so NaN must not be passed here. The lower limit
        // -10.0 has to agree with the span of 20.0 above.
        return RowOfValue(v, layout.plotRect.bottom, -10.0, layout.pixelsPerUnit).value();
    }
};

} // namespace

TEST(ChartLayout, ReferenceClientArea) {
    ReferenceChart chart;
    const Layout& l = chart.layout;
    EXPECT_EQ(l.clientRect, CRect(0, 0, 300, 100));
    EXPECT_EQ(l.clientWidth, 300);
    EXPECT_EQ(l.clientHeight, 100);
    EXPECT_EQ(l.plotRect, CRect(20, 10, 290, 75));
    EXPECT_EQ(l.plotHeight, 65);
    EXPECT_EQ(l.plotWidth, 270);
    EXPECT_DOUBLE_EQ(l.pixelsPerUnit, 3.25);

    // ComputeLayout is given no decimals, so its left edge is 20; the label margin moves it to 36
    // and narrows the plot from 270 to 254 pixels.
    const int left = MarginPlotLeft(l.clientRect.left, 10.0, -10.0, 1);
    EXPECT_EQ(left, 36);
    const int plotWidth = l.plotRect.right - left;
    EXPECT_EQ(plotWidth, 254);
    EXPECT_EQ(SampleCountLabel(plotWidth, kStepPixels), "63");
    EXPECT_EQ(LimitLabel(10.0, 1), "10.0");
    EXPECT_EQ(LimitLabel(-10.0, 1), "-10.0");
    EXPECT_EQ(StartLabel(), "0");
}

// The scaled distance is cut toward zero before it is taken from the bottom: 5.0 gives 15 * 3.25 =
// 48.75, cut to 48, so row 27; -12.0 gives -6.5, cut to -6, so row 81. Hence 10.3 and -10.3 still
// land on the limit rows, while 12.0 shows that rows are not clamped to the plot.
TEST(ChartLayout, RowsOfTheReferenceChart) {
    ReferenceChart chart;
    const struct {
        double value;
        int row;
    } cases[] = {{10.0, 10}, {5.0, 27},   {0.0, 43},  {-5.0, 59},  {-10.0, 75},
                 {12.0, 4},  {-12.0, 81}, {10.3, 10}, {-10.3, 75}, {-10.4, 76}};
    for (const auto& c : cases) {
        EXPECT_EQ(chart.Row(c.value), c.row) << "value " << c.value;
    }
}

TEST(ChartLayout, UpperLimitFallsOneRowLowWhenTheProductComesOutJustBelow) {
    // Limits 0...100 on a plot 29 pixels high: 100 * (29 / 100.0) is just below 29.
    const double ppu = PixelsPerUnit(29, 100.0);
    // The product is cut to 28, so the row is 50 - 28 = 22, not 21.
    EXPECT_EQ(RowOfValue(100.0, 50, 0.0, ppu), 22);
    EXPECT_EQ(RowOfValue(0.0, 50, 0.0, ppu), 50);
}

TEST(ChartLayout, ReversedLimitsTurnTheTraceUpsideDown) {
    const Layout l = ComputeLayout(CRect(0, 0, 300, 100), -20.0);
    EXPECT_EQ(RowOfValue(10.0, l.plotRect.bottom, 10.0, l.pixelsPerUnit), 75);
    EXPECT_EQ(RowOfValue(-10.0, l.plotRect.bottom, 10.0, l.pixelsPerUnit), 10);
    EXPECT_EQ(MarginPlotLeft(0, -10.0, 10.0, 1), 36);
}

// The rows sit at the quarters of the height, cut to whole pixels: 10 + 16.25, 10 + 32.5 and 10 +
// 48.75.
TEST(ChartLayout, GridRows) {
    const Grid g = ComputeGrid(CRect(36, 10, 290, 75));
    EXPECT_EQ(g.rows[0], 26);
    EXPECT_EQ(g.rows[1], 42);
    EXPECT_EQ(g.rows[2], 58);
    EXPECT_EQ(g.firstColumn, 36);
    EXPECT_EQ(g.endColumn, 290);
    EXPECT_EQ(g.spacing, 4);
}

// From 1 upwards this counts the digits after the first; below 1 it counts the zeros between the
// point and the first significant digit, so 0.05 gives 1 and 0.1 gives 0. The sign is ignored, and
// zero, infinities and NaN count 0.
TEST(LabelMargin, DigitsOfLimits) {
    const struct {
        double limit;
        int digits;
    } cases[] = {
        {0.0, 0},    {1.0, 0},      {9.99, 0}, {10.0, 1},  {-10.0, 1}, {100.0, 2}, {1000.0, 3},
        {1e15, 15},  {1e300, 300},  {0.5, 0},  {0.05, 1},  {0.1, 0},   {0.01, 1},  {0.001, 2},
        {-0.001, 2}, {5e-324, 323}, {kInf, 0}, {-kInf, 0}, {kNaN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitDigits(c.limit), c.digits) << "limit " << c.limit;
    }
}

// Each expected edge equals 24 + 6 * (larger digit count of the two limits + decimals): the
// defaults give 24 + 6 * (1 + 3) = 48.
TEST(LabelMargin, PlotLeftEdges) {
    const struct {
        double lower, upper;
        int decimals, left;
    } cases[] = {
        {-10.0, 10.0, 3, 48}, // the control's defaults
        {0.0, 100.0, 0, 36},  // the zero limit counts 0
        {-0.5, 0.5, 2, 36},          {-0.1, 0.1, 2, 36},
        {-10.0, 10.0, -5, 30},       // negative decimals show none
        {-10.0, 10.0, INT_MAX, 414}, // enormous decimals are held at the maximum
        {kNaN, kInf, 1, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarginPlotLeft(0, c.upper, c.lower, c.decimals), c.left)
            << c.lower << " " << c.upper << " " << c.decimals;
    }
}

TEST(Labels, Texts) {
    EXPECT_EQ(LimitLabel(10.0, 0), "10");
    EXPECT_EQ(LimitLabel(-10.0, 0), "-10");
    EXPECT_EQ(LimitLabel(10.0, 3), "10.000");
    EXPECT_EQ(LimitLabel(-10.0, 3), "-10.000");
    EXPECT_EQ(LimitLabel(1.5, -1), "2");
    EXPECT_EQ(LimitLabel(kInf, 2), "inf");
    EXPECT_EQ(LimitLabel(-kInf, 2), "-inf");
    EXPECT_EQ(LimitLabel(1.0, INT_MAX).GetLength(), 2 + kMaxDecimals);
    EXPECT_EQ(LimitLabel(-1e308, 1).GetLength(), 312); // "-" 309 digits ".0"
    // Integer division: 254 / 4 is 63, never 64.
    EXPECT_EQ(SampleCountLabel(254, 4), "63");
    EXPECT_EQ(SampleCountLabel(-30, 4), "-7");
}

// Rows grow downwards, so values far above the chart saturate at INT_MIN and values far below at
// INT_MAX. 1e9 is the finite case: 3.25e9 pixels fit a double but not an int.
TEST(HardCases, RowsNeverWrapAndNaNHasNoRow) {
    ReferenceChart chart;
    const int bottom = chart.layout.plotRect.bottom;
    const double ppu = chart.layout.pixelsPerUnit;
    EXPECT_EQ(RowOfValue(1e308, bottom, -10.0, ppu), INT_MIN);
    EXPECT_EQ(RowOfValue(kInf, bottom, -10.0, ppu), INT_MIN);
    EXPECT_EQ(RowOfValue(-1e308, bottom, -10.0, ppu), INT_MAX);
    EXPECT_EQ(RowOfValue(-kInf, bottom, -10.0, ppu), INT_MAX);
    EXPECT_EQ(RowOfValue(1e9, bottom, -10.0, ppu), INT_MIN);
    EXPECT_EQ(RowOfValue(kNaN, bottom, -10.0, ppu), std::nullopt);
}

TEST(HardCases, EqualAndNonFiniteLimits) {
    // Zero span: infinite scale; values off the limit are off-scale, the limit itself has no row.
    const Layout l = ComputeLayout(CRect(0, 0, 300, 100), 0.0);
    EXPECT_TRUE(std::isinf(l.pixelsPerUnit));
    // 0 times infinity is NaN, while a distance of 1 or -1 keeps its sign and saturates.
    EXPECT_EQ(RowOfValue(5.0, 75, 5.0, l.pixelsPerUnit), std::nullopt);
    EXPECT_EQ(RowOfValue(6.0, 75, 5.0, l.pixelsPerUnit), INT_MIN);
    EXPECT_EQ(RowOfValue(4.0, 75, 5.0, l.pixelsPerUnit), INT_MAX);

    // A span that overflows to infinity gives a zero scale: every finite sample on the bottom row.
    const double ppu = PixelsPerUnit(65, 1e308 - -1e308);
    EXPECT_EQ(ppu, 0.0);
    EXPECT_EQ(RowOfValue(1.0, 75, -1e308, ppu), 75);

    // NaN limits make every row NaN.
    EXPECT_EQ(RowOfValue(1.0, 75, kNaN, 3.25), std::nullopt);
}

// A client area smaller than the insets gives an inverted plot with negative width and height,
// neither clamped nor normalized.
TEST(HardCases, TinyAndEmptyClientAreas) {
    const struct {
        CRect client;
        CRect plot;
    } cases[] = {
        {CRect(0, 0, 0, 0), CRect(20, 10, -10, -25)},
        {CRect(0, 0, 1, 1), CRect(20, 10, -9, -24)},
        {CRect(0, 0, 29, 34), CRect(20, 10, 19, 9)},
        {CRect(0, 0, 1920, 1080), CRect(20, 10, 1910, 1055)},
    };
    for (const auto& c : cases) {
        const Layout l = ComputeLayout(c.client, 20.0);
        EXPECT_EQ(l.plotRect, c.plot);
        EXPECT_EQ(l.plotHeight, c.plot.bottom - c.plot.top);
        EXPECT_EQ(l.plotWidth, c.plot.right - c.plot.left);
        const Grid g = ComputeGrid(l.plotRect);
        EXPECT_EQ(g.rows[1], (c.plot.top + c.plot.bottom) / 2);
        // A negative height still gives a finite scale, such as -35 / 20.0 = -1.75, so the row
        // exists.
        const auto row = RowOfValue(0.0, l.plotRect.bottom, -10.0, l.pixelsPerUnit);
        EXPECT_TRUE(row.has_value());
    }
    // An empty plot over a zero span: 0 / 0 is NaN, so no sample has a row.
    const Layout empty = ComputeLayout(CRect(0, 0, 40, 35), 0.0);
    EXPECT_EQ(empty.plotHeight, 0);
    EXPECT_EQ(RowOfValue(1.0, 10, 1.0, empty.pixelsPerUnit), std::nullopt);
}
