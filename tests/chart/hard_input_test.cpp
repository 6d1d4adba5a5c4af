// Input the chart does not validate: it must never fault, and whatever a
// segment draws outside the trace area must still be cleared.

#include "chart_fixture.h"
#include "platform/core/debug_channel.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Must be the colour the charts here draw with: in any other colour the checks for no pixels would
// pass whatever was drawn.
constexpr COLORREF kTrace = 0xFFFFFF;

// No trace pixel on or above the plot's top row or below its bottom row.
void ExpectNothingOutsideTheTraceArea(const quendrel::gfx::Bitmap& trace, CRect plot,
                                      const char* what) {
    // The + 1 takes in the plot's top row itself, while the plot's bottom row may hold trace
    // pixels.
    EXPECT_TRUE(PixelsOf(trace, kTrace, CRect(0, 0, trace.width(), plot.top + 1)).empty()) << what;
    EXPECT_TRUE(
        PixelsOf(trace, kTrace, CRect(0, plot.bottom + 1, trace.width(), trace.height())).empty())
        << what;
}

} // namespace

TEST_F(ChartTest, SamplesBeyondAnyRowAreClearedAndNaNLeavesAGap) {
    CreateReferenceChart();
    // The values outrun double arithmetic (1e308 to -1e308 spans infinity) and 32-bit rows (3e9 is
    // over 2147483647). The 5.0 between two NaNs has no neighbour to join.
    const double samples[] = {1e308, -1e308, kInf, -kInf, 3e9,   -3e9,
                              kNaN,  5.0,    kNaN, 2.0,   1e300, -5e-324};
    for (double s : samples) {
        m_chart->PushSample(s);
        // Looked at after each push, before the next one can move or clear what this one drew.
        ExpectNothingOutsideTheTraceArea(Trace(), Inspect().PlotRect(), "after a push");
    }
    m_headless->pump();

    // A NaN sample has no row: neither segment touching it is drawn. (The
    // segment before them ends in column 280 by now.)
    m_chart->PushSample(5.0);
    m_chart->PushSample(5.0);
    m_chart->PushSample(kNaN);
    m_chart->PushSample(5.0);
    // Both segments that touch the NaN, 5.0 to NaN and NaN to 5.0, would fall in these columns.
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, CRect(281, 0, 300, 100)).empty());
    m_chart->PushSample(5.0);
    // Two equal samples make a flat segment, so a strip one row high is enough to find it.
    EXPECT_FALSE(PixelsOf(Trace(), kTrace, CRect(284, 27, 288, 28)).empty());
}

TEST_F(ChartTest, UnvalidatedSettingsNeverFault) {
    CreateChart(*m_chart, {300, 100});
    const struct {
        double lower, upper;
        int decimals;
    } limits[] = {
        {5.0, 5.0, 1},        {10.0, -10.0, 1},    {kNaN, 1.0, 2},  {-kInf, kInf, 3},
        {-1e308, 1e308, 1},   {0.0, 0.0, 0},       {-1.0, 1.0, -7}, {-1.0, 1.0, INT_MAX},
        {-1.0, 1.0, INT_MIN}, {1e-300, 2e-300, 4},
    };
    // One chart takes all the rows, so each new pair of limits starts from the infinite sample
    // that ended the row before.
    for (const auto& l : limits) {
        m_chart->SetLimits(l.lower, l.upper, l.decimals);
        // The limits are pushed as samples too. With 1e-300 to 2e-300, a sample of 1.0 lies about
        // 1e300 ranges away.
        for (double s : {l.lower, l.upper, 0.0, 1.0, -1.0, kNaN, kInf}) {
            m_chart->PushSample(s);
        }
        m_headless->pump();
        ExpectNothingOutsideTheTraceArea(Trace(), Inspect().PlotRect(), "odd limits");
    }
}

TEST_F(ChartTest, AnyClientSizeWorks) {
    const CSize sizes[] = {{0, 0}, {1, 1}, {29, 34}, {35, 36}, {60, 40}, {339, 100}, {1920, 1080}};
    for (CSize size : sizes) {
        CStripChartCtrl chart;
        CreateChart(chart, size, {0, 0});
        chart.SetLimits(-10.0, 10.0, 1);
        for (double s : {0.0, 9.0, -12.0, 30.0, -4.0}) {
            chart.PushSample(s);
        }
        m_headless->pump();
        const CStripChartCtrlInspector inspect(chart);
        ASSERT_NE(inspect.TraceImage(), nullptr);
        // Even a 0 x 0 client must have a trace image; only the pixel check is skipped for it.
        if (size.cx > 0 && size.cy > 0) {
            ExpectNothingOutsideTheTraceArea(*inspect.TraceImage(), inspect.PlotRect(), "size");
        }
        chart.DestroyWindow();
    }
}

TEST_F(ChartTest, AChartTooLargeForItsImagesSaysSoAndDrawsNothingUndefined) {
    // 5000 x 4000 is over the bitmap size cap; a child window needs no image of its own.
    setenv("QUENDREL_DEBUG", "gdi", 1);
    // The variable is set first and then read again, so that the message is heard; the same pair
    // after the capture turns it off for later tests.
    quendrel::core::reread_debug_rooms();
    ::testing::internal::CaptureStderr();
    CStripChartCtrl chart;
    CreateChart(chart, {5000, 4000}, {0, 0});
    for (double s : {1.0, -3.0, 5.0}) {
        chart.PushSample(s);
    }
    m_headless->pump();
    const std::string heard = ::testing::internal::GetCapturedStderr();
    unsetenv("QUENDREL_DEBUG");
    quendrel::core::reread_debug_rooms();
    EXPECT_NE(heard.find("5000 x 4000 cannot be made"), std::string::npos) << heard;
    EXPECT_EQ(CStripChartCtrlInspector(chart).ScaleImage(), nullptr);
    EXPECT_EQ(CStripChartCtrlInspector(chart).TraceImage(), nullptr);
    EXPECT_EQ(chart.GetStepCount(), 0u) << "no steps are taken without images";
    const std::string png =
        (std::filesystem::temp_directory_path() / "quendrel-too-large-chart.png").string();
    // A refused save must leave no file behind. The remove at the end keeps the path free for the
    // next run's check.
    EXPECT_FALSE(chart.SaveImage(png.c_str()));
    EXPECT_FALSE(std::filesystem::exists(png));

    // At a size that fits, the images are made again and the chart works.
    chart.MoveWindow(0, 0, 306, 106);
    chart.PushSample(1.0);
    m_headless->pump();
    ASSERT_NE(CStripChartCtrlInspector(chart).TraceImage(), nullptr);
    // The window is 306 wide and its border takes 6, which leaves 300 for the image.
    EXPECT_EQ(CStripChartCtrlInspector(chart).TraceImage()->width(), 300);
    EXPECT_TRUE(chart.SaveImage(png.c_str()));
    std::filesystem::remove(png);
}

TEST_F(ChartTest, PushesAndSettingsBeforeCreateOnlyStoreValues) {
    CStripChartCtrl chart;
    // PushSample returns the sample before, 0.0 at first, even without a window.
    EXPECT_EQ(chart.PushSample(1.0), 0.0);
    EXPECT_EQ(chart.PushSample(2.0), 1.0);
    chart.SetLimits(-1.0, 1.0, 2);
    chart.SetHorizontalTitle("x");
    chart.SetTraceColor(0x00FF00);
    EXPECT_EQ(CStripChartCtrlInspector(chart).Previous(), 0.0)
        << "no segment was drawn, so the next still starts at 0.0";
    CreateChart(chart, {300, 100}, {0, 0});
    // The 2 is the decimals given to SetLimits before the window existed: 6 * 6 puts the plot's
    // left edge at 36.
    EXPECT_EQ(CStripChartCtrlInspector(chart).PlotRect().left, 6 * (0 + 2 + 4));
}
