// Charts stacked with one shared label margin, a legend that wraps onto as
// many lines as its names need, and the mark a frozen chart shows on its plot.

#include "chart_fixture.h"

#include "platform/backend/headless_backend.h"
#include "platform/gfx/png_io.h"
#include "platform/win/window_system.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kScale = 0xFFFF00;

// What the screen shows of a chart's client area.
quendrel::gfx::Bitmap Shown(quendrel::backend::HeadlessBackend& headless, const CWnd& host,
                            const CStripChartCtrl& chart) {
    headless.pump();
    const quendrel::gfx::Bitmap screen = headless.snapshot(host.GetSafeHwnd());
    const CPoint origin = quendrel::win::client_origin_in_image(chart.GetSafeHwnd());
    CRect client;
    chart.GetClientRect(&client);
    quendrel::gfx::Bitmap shown(client.Width(), client.Height());
    for (int y = 0; y < client.Height(); ++y) {
        for (int x = 0; x < client.Width(); ++x) {
            shown.at(x, y) = screen.at(origin.x + x, origin.y + y);
        }
    }
    return shown;
}

class StackedLegendTest : public ChartTest {};

// Charts whose labels differ in width get one left edge and one plot width
// from the widest margin any of them needs; a smaller margin than a chart's
// labels need is no margin at all for it (they are never clipped), and 0
// leaves the chart exactly as it was.
TEST_F(StackedLegendTest, ASharedLabelMarginGivesOneLeftEdgeAndWidth) {
    // Upper limits (negative: the lower one, up to 0) with labels of different widths.
    const struct { double upper; } cases[] = {{1.0}, {12345.0}, {-2.5e-3}};
    std::vector<std::unique_ptr<CStripChartCtrl>> charts;
    int widest = 0;
    for (const auto& c : cases) {
        auto chart = std::make_unique<CStripChartCtrl>();
        CreateChart(*chart, {300, 100}, {10, 10 + 110 * static_cast<int>(charts.size())});
        chart->SetLabelMode(CStripChartCtrl::labelAutomatic);
        chart->SetLimits(c.upper < 0 ? 2 * c.upper : 0.0, c.upper < 0 ? 0.0 : c.upper, 1);
        widest = std::max(widest, chart->GetLabelMarginNeeded());
        charts.push_back(std::move(chart));
    }
    std::vector<int> lefts;
    for (const auto& chart : charts) {
        lefts.push_back(CStripChartCtrlInspector(*chart).PlotRect().left);
    }
    ASSERT_NE(*std::min_element(lefts.begin(), lefts.end()),
              *std::max_element(lefts.begin(), lefts.end()))
        << "the cases must differ for the test to mean anything";
    for (const auto& chart : charts) {
        chart->SetLabelMargin(widest);
        const CStripChartCtrlInspector inspect(*chart);
        EXPECT_EQ(inspect.PlotRect().left, widest);
        EXPECT_EQ(inspect.PlotRect().right, CStripChartCtrlInspector(*charts[0]).PlotRect().right);
        // What the chart's own rule gives is still told, for the next share.
        EXPECT_LE(chart->GetLabelMarginNeeded(), widest);
    }
    // Less than the labels need: the labels' margin stands.
    CStripChartCtrl& wide = *charts[1];
    const int needed = wide.GetLabelMarginNeeded();
    wide.SetLabelMargin(needed - 5);
    EXPECT_EQ(CStripChartCtrlInspector(wide).PlotRect().left, needed);

    // Back to 0: the picture of a chart that never asked.
    CreateReferenceChart();
    CStripChartCtrl fresh;
    CreateChart(fresh, {300, 100}, {400, 10});
    fresh.SetLimits(-10.0, 10.0, 1);
    m_chart->SetLabelMargin(120);
    EXPECT_EQ(Inspect().PlotRect().left, 120);
    m_chart->SetLabelMargin(0);
    EXPECT_EQ(CountDifferences(Scale(), *CStripChartCtrlInspector(fresh).ScaleImage()), 0);
}

// 32 traces with long names: one line shows only the last few; wrapped, every
// trace's swatch is in the legend and the plot starts below its lines. A
// legend that fits one line is the same with wrapping on or off.
TEST_F(StackedLegendTest, AWrappedLegendShowsEveryTrace) {
    const auto colorOf = [](int trace) {
        return RGB(40 + trace * 6, 255 - trace * 5, 100 + trace * 4);
    };
    const auto tracesInLegend = [&](const CStripChartCtrl& chart) {
        const CStripChartCtrlInspector inspect(chart);
        const CRect band(0, 0, 640, inspect.PlotRect().top);
        int found = 0;
        for (int t = 0; t < CStripChartCtrl::kMaxTraces; ++t) {
            found += !PixelsOf(*inspect.ScaleImage(), colorOf(t), band).empty();
        }
        return found;
    };
    const auto makeChart = [&](CStripChartCtrl& chart, CPoint at, int traces, BOOL wrap) {
        CreateChart(chart, {640, 360}, at);
        chart.SetLimits(0.0, 1.0, 1);
        chart.SetLegendWrap(wrap);
        chart.ShowLegend(TRUE);
        chart.SetTraceColor(0, colorOf(0));
        chart.SetTraceName(0, "a rather long trace name 1");
        for (int t = 1; t < traces; ++t) {
            chart.AddTrace(colorOf(t),
                           ("a rather long trace name " + std::to_string(t + 1)).c_str());
        }
    };
    CStripChartCtrl oneLine;
    makeChart(oneLine, {10, 10}, CStripChartCtrl::kMaxTraces, FALSE);
    EXPECT_LT(tracesInLegend(oneLine), 8);
    CStripChartCtrl wrapped;
    makeChart(wrapped, {10, 400}, CStripChartCtrl::kMaxTraces, TRUE);
    EXPECT_EQ(tracesInLegend(wrapped), CStripChartCtrl::kMaxTraces);
    // The plot has moved down by the extra lines, and nothing of the legend is in it.
    const CRect plot = CStripChartCtrlInspector(wrapped).PlotRect();
    EXPECT_GT(plot.top, CStripChartCtrlInspector(oneLine).PlotRect().top + 4 * 14);
    EXPECT_TRUE(PixelsOf(*CStripChartCtrlInspector(wrapped).ScaleImage(), kScale,
                         CRect(plot.left + 1, plot.top + 1, plot.right, plot.top + 10))
                    .empty());

    CStripChartCtrl fewOff;
    makeChart(fewOff, {700, 10}, 3, FALSE);
    CStripChartCtrl fewOn;
    makeChart(fewOn, {700, 400}, 3, TRUE);
    EXPECT_EQ(CountDifferences(*CStripChartCtrlInspector(fewOff).ScaleImage(),
                               *CStripChartCtrlInspector(fewOn).ScaleImage()),
              0);
}

// Frozen, the screen shows the mark in the plot's top-left corner over the
// traces; the images and a saved picture are as without it, and going live
// again leaves the screen exactly the chart's composed images.
TEST_F(StackedLegendTest, ThePauseMarkIsOnTheScreenOnly) {
    CreateChart(*m_chart, {300, 100});
    m_chart->SetLimits(0.0, 10.0, 1);
    m_chart->SetStepInterval(0.5);
    m_chart->ShowPauseMark(TRUE);
    for (int i = 0; i < 80; ++i) {
        m_chart->PushSample(9.0); // a trace across the mark's corner
    }
    const auto composed = [&] {
        quendrel::gfx::Bitmap both = Scale();
        for (int y = 0; y < both.height(); ++y) {
            for (int x = 0; x < both.width(); ++x) {
                both.at(x, y) |= Trace().at(x, y);
            }
        }
        return both;
    };
    const quendrel::gfx::Bitmap live = Shown(*m_headless, *m_host, *m_chart);
    EXPECT_EQ(CountDifferences(live, composed()), 0);
    const quendrel::gfx::Bitmap traceBefore = Trace();

    m_chart->Freeze(TRUE);
    m_chart->ScrollHistory(10);
    const quendrel::gfx::Bitmap frozen = Shown(*m_headless, *m_host, *m_chart);
    const CRect plot = Inspect().PlotRect();
    const CRect corner(plot.left, plot.top, plot.left + 150, plot.top + 24);
    const int differing = CountDifferences(frozen, composed());
    EXPECT_GT(differing, 50);
    // Every difference lies in the corner, and the mark's frame is there.
    EXPECT_FALSE(
        PixelsOf(frozen, kScale, CRect(plot.left + 3, plot.top + 3, plot.left + 4, plot.top + 4))
            .empty());
    quendrel::gfx::Bitmap outside = frozen;
    const quendrel::gfx::Bitmap expected = composed();
    for (int y = corner.top; y < corner.bottom; ++y) {
        for (int x = corner.left; x < corner.right; ++x) {
            outside.at(x, y) = expected.at(x, y);
        }
    }
    EXPECT_EQ(CountDifferences(outside, expected), 0);
    const std::string path =
        (std::filesystem::temp_directory_path() / "quendrel-pause-mark.png").string();
    ASSERT_TRUE(m_chart->SaveImage(path.c_str()));
    const auto saved = quendrel::gfx::read_png(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(CountDifferences(*saved, expected), 0);

    m_chart->ScrollToLive();
    EXPECT_EQ(CountDifferences(Trace(), traceBefore), 0);
    EXPECT_EQ(CountDifferences(Shown(*m_headless, *m_host, *m_chart), composed()), 0);
}

} // namespace
