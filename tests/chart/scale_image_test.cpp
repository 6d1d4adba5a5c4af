// The scale image of the 300 x 100 chart with limits -10...10 and one decimal:
// frame, grid, labels and titles where the layout puts them.

#include "chart_fixture.h"

#include <functional>

namespace {

constexpr COLORREF kScale = 0xFFFF00; // the control's default scale colour

} // namespace

TEST_F(ChartTest, FrameRunsAlongTheSidesOfThePlot) {
    CreateReferenceChart();
    EXPECT_EQ(Inspect().PlotRect(), CRect(36, 10, 290, 75));
    const auto& scale = Scale();
    for (int y = 10; y <= 76; ++y) {
        EXPECT_EQ(ColorAt(scale, 36, y), kScale) << "left side, row " << y;
        EXPECT_EQ(ColorAt(scale, 291, y), kScale) << "right side, row " << y;
    }
    for (int x = 36; x <= 291; ++x) {
        EXPECT_EQ(ColorAt(scale, x, 10), kScale) << "top side, column " << x;
        EXPECT_EQ(ColorAt(scale, x, 76), kScale) << "bottom side, column " << x;
    }
    // Nothing else inside the frame but the grid dots.
    const CRect inside(37, 11, 291, 76);
    for (const CPoint& p : PixelsOf(scale, kScale, inside)) {
        EXPECT_TRUE((p.y == 26 || p.y == 42 || p.y == 58) && (p.x - 36) % 4 == 0)
            << "stray scale pixel at " << p.x << "," << p.y;
    }
}

TEST_F(ChartTest, GridDotsEveryFourColumnsOnThreeRows) {
    CreateReferenceChart();
    const auto& scale = Scale();
    for (int row : {26, 42, 58}) {
        for (int x = 36; x < 300; ++x) {
            const bool dot = x >= 36 && x <= 288 && (x - 36) % 4 == 0;
            const bool frame = x == 291;
            EXPECT_EQ(ColorAt(scale, x, row) == kScale, dot || frame)
                << "row " << row << ", column " << x;
        }
    }
}

TEST_F(ChartTest, LabelsStandWhereTheirReferencePointsPutThem) {
    CreateReferenceChart();
    const auto& scale = Scale();
    // Ink boxes of each label, looked for in regions that hold only that label.
    const struct {
        const char* label;
        CRect region;
        int left, top, right, bottom; // bounds the ink must keep to; -1: no bound
    } cases[] = {
        {"upper limit 10.0", CRect(0, 0, 36, 40), -1, 10, 32, -1},
        {"lower limit -10.0", CRect(0, 50, 36, 77), -1, -1, 32, 75},
        {"start 0", CRect(36, 78, 60, 100), 36, 79, -1, -1},
        {"sample count 63", CRect(260, 78, 300, 100), -1, 79, 290, -1},
    };
    for (const auto& c : cases) {
        const CRect ink = InkBox(scale, kScale, c.region);
        ASSERT_FALSE(ink.IsRectEmpty()) << c.label;
        if (c.left >= 0) {
            EXPECT_GE(ink.left, c.left) << c.label;
            EXPECT_LE(ink.left, c.left + 3) << c.label;
        }
        if (c.top >= 0) {
            EXPECT_GE(ink.top, c.top) << c.label;
            EXPECT_LE(ink.top, c.top + 5) << c.label;
        }
        if (c.right >= 0) {
            EXPECT_LE(ink.right, c.right) << c.label;
            EXPECT_GE(ink.right, c.right - 3) << c.label;
        }
        if (c.bottom >= 0) {
            // Glyphs stand on the baseline: their ink ends on the row above it.
            EXPECT_EQ(ink.bottom, c.bottom) << c.label;
        }
    }
}

TEST_F(ChartTest, HorizontalTitleIsCentredUnderThePlot) {
    CreateReferenceChart();
    const CRect ink = InkBox(Scale(), kScale, CRect(60, 78, 258, 100));
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.top, 79);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 163.0, 2.0);
}

TEST_F(ChartTest, VerticalTitleReadsUpwardsLeftOfItsBaseline) {
    CreateReferenceChart();
    // "Y units" turned anticlockwise: its baseline runs up column 18 and its
    // glyphs stand to the left of it, centred on row 42. The rows searched
    // leave out the limit labels above and below it.
    const CRect ink = InkBox(Scale(), kScale, CRect(0, 25, 30, 63));
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_LE(ink.right, 18);
    EXPECT_GE(ink.right, 16);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 42.0, 3.0);
    EXPECT_GT(ink.Height(), ink.Width()) << "the title should run upwards";
}

TEST_F(ChartTest, LabelTextsFollowTheDecimals) {
    // Labels are compared by the width of their ink: more decimals, wider labels.
    int previousWidth = 0;
    CreateChart(*m_chart, {300, 100});
    for (int decimals : {0, 1, 3}) {
        m_chart->SetLimits(-10.0, 10.0, decimals);
        const int left = Inspect().PlotRect().left;
        EXPECT_EQ(left, 6 * (1 + decimals + 4));
        const CRect ink = InkBox(Scale(), kScale, CRect(0, 0, left - 1, 40));
        EXPECT_GT(ink.Width(), previousWidth) << decimals << " decimals";
        previousWidth = ink.Width();
    }
}

TEST_F(ChartTest, EveryRebuildLeavesTheTraceBlank) {
    CreateReferenceChart();
    for (int i = 0; i < 20; ++i) {
        m_chart->PushSample(i % 2 ? 8.0 : -8.0);
    }
    ASSERT_FALSE(PixelsOf(Trace(), 0xFFFFFF, CRect(0, 0, 300, 100)).empty());
    const std::function<void()> settings[] = {
        [&] { m_chart->SetLimits(-10.0, 10.0, 2); }, [&] { m_chart->SetHorizontalTitle("Time"); },
        [&] { m_chart->SetVerticalTitle("Amps"); },  [&] { m_chart->SetBackColor(0x400000); },
        [&] { m_chart->SetScaleColor(0xFFC0C0); },   [&] { m_chart->SetTraceColor(0x00FF00); },
    };
    for (const auto& change : settings) {
        m_chart->PushSample(3.0);
        change();
        const COLORREF back = Inspect().BackColor();
        EXPECT_EQ(PixelsOf(Trace(), back, CRect(0, 0, 300, 100)).size(), 300u * 100u);
    }
}

TEST_F(ChartTest, TimeLabelsOfAnyIntervalStayClearOfTheTitle) {
    CreateReferenceChart();
    const CRect title = InkBox(Scale(), kScale, CRect(60, 78, 258, 100));
    ASSERT_FALSE(title.IsRectEmpty());
    // Without the title, what is right of the plot's middle is the label alone.
    m_chart->SetHorizontalTitle("");
    for (double interval : {0.004, 100.0, 1e12, 1e300, 1.7e308, 1e-12, 5e-324}) {
        m_chart->SetStepInterval(interval);
        const CRect label = InkBox(Scale(), kScale, CRect(164, 78, 300, 100));
        ASSERT_FALSE(label.IsRectEmpty()) << interval;
        EXPECT_GT(label.left, title.right + 2) << interval;
        EXPECT_LE(label.right, 290) << interval;
    }
}
