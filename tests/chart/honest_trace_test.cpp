// Traces that start where the data does: the first sample, the first after a
// gap and a sample between gaps are strokes at their own rows, drawn alike
// step by step and again from the history.

#include "chart_fixture.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr COLORREF kWhite = 0xFFFFFF;

// The pixels of a horizontal stroke at `row` across the step `back` steps
// before the newest, on the 300 x 100 reference chart (R = 290).
std::set<std::pair<int, int>> Stroke(int row, int back) {
    std::set<std::pair<int, int>> pixels;
    for (int x = 284 - 4 * back; x < 288 - 4 * back; ++x) {
        pixels.insert({x, row});
    }
    return pixels;
}

std::set<std::pair<int, int>> WhiteIn(const quendrel::gfx::Bitmap& image, CRect area) {
    std::set<std::pair<int, int>> pixels;
    for (const CPoint& p : PixelsOf(image, kWhite, area)) {
        pixels.insert({p.x, p.y});
    }
    return pixels;
}

class HonestTraceTest : public ChartTest {};

} // namespace

TEST_F(HonestTraceTest, StartsAndIsolatedSamplesAreStrokesAtTheirRows) {
    // Rows on the reference chart: 5.0 -> 27, -5.0 -> 59.
    const auto join = [](std::vector<std::set<std::pair<int, int>>> parts) {
        std::set<std::pair<int, int>> all;
        for (const auto& part : parts) {
            all.insert(part.begin(), part.end());
        }
        return all;
    };
    const struct {
        const char* name;
        std::vector<double> samples;
        std::set<std::pair<int, int>> expected;
    } cases[] = {
        {"the first sample", {5.0}, Stroke(27, 0)},
        {"a sample after a gap", {5.0, kNaN, -5.0}, join({Stroke(27, 2), Stroke(59, 0)})},
        {"a sample between gaps", {kNaN, -5.0, kNaN}, Stroke(59, 1)},
        {"gaps and samples in turn",
         {5.0, kNaN, 5.0, kNaN, 5.0, kNaN},
         join({Stroke(27, 5), Stroke(27, 3), Stroke(27, 1)})},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHonestStart(TRUE);
        for (double sample : c.samples) {
            m_chart->PushSample(sample);
        }
        EXPECT_EQ(WhiteIn(Trace(), CRect(0, 0, 300, 100)), c.expected) << c.name;
    }
}

TEST_F(HonestTraceTest, TheClassicChartStillRisesFromZero) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    // From (284, 43), the row of 0.0, up towards (288, 27).
    EXPECT_EQ(ColorAt(Trace(), 284, 43), kWhite);
    EXPECT_EQ(ColorAt(Trace(), 284, 27), 0u);
}

TEST_F(HonestTraceTest, RedrawnEqualsDrawnStepByStep) {
    // Samples with gaps of one and of several steps, one trace and two.
    std::vector<double> samples;
    for (int i = 0; i < 150; ++i) {
        const bool gap = i % 13 == 4 || (i % 31 >= 20 && i % 31 < 23) || i % 17 == 9;
        samples.push_back(gap ? kNaN : 9.0 * std::sin(i * 0.3));
    }
    for (const int traces : {1, 2}) {
        const auto configure = [traces](CStripChartCtrl& chart) {
            chart.SetLimits(-10.0, 10.0, 1);
            chart.SetHonestStart(TRUE);
            if (traces == 2) {
                chart.AddTrace(0x00FF00, "Second");
            }
        };
        const auto push = [&](CStripChartCtrl& chart, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const double row[] = {samples[i], samples[(i * 7) % samples.size()]};
                chart.PushSamples(row, traces);
            }
        };
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateChart(*m_chart, {300, 100});
        configure(*m_chart);
        m_chart->SetHistoryLength(1000);
        push(*m_chart, 0, samples.size());
        m_chart->MoveWindow(10, 10, 406, 166);
        CStripChartCtrl fresh;
        CreateChart(fresh, {400, 160}, {1000, 10});
        configure(fresh);
        push(fresh, 0, samples.size());
        const CStripChartCtrlInspector freshView(fresh);
        EXPECT_EQ(CountDifferences(Trace(), *freshView.TraceImage()), 0) << traces << " traces";
        // A frozen view scrolled back starts its first sample honestly too:
        // the redraw equals a fresh chart given only the steps up to there.
        m_chart->Freeze(TRUE);
        m_chart->ScrollHistory(40);
        CStripChartCtrl shorter;
        CreateChart(shorter, {400, 160}, {1000, 400});
        configure(shorter);
        shorter.SetHistoryLength(1000);
        push(shorter, 0, samples.size() - 40);
        EXPECT_EQ(CountDifferences(Trace(), *CStripChartCtrlInspector(shorter).TraceImage()), 0)
            << traces << " traces, scrolled back";
    }
}

TEST_F(HonestTraceTest, ASampleAtTheUpperLimitStaysInView) {
    // On the reference chart the upper limit 10.0 falls on the plot's top row
    // (10), which the upper clean-up clears with everything beyond the limit:
    // the classic chart shows no trace there; honest traces draw it on row 11.
    // A sample beyond the limit is still cleared either way.
    const struct {
        const char* name;
        BOOL honest;
        double sample;
        int rowsWithInk; // rows 10 and 11 in the newest steps, as a bit each
    } cases[] = {
        {"classic, at the limit", FALSE, 10.0, 0},
        {"honest, at the limit", TRUE, 10.0, 0b10},
        {"honest, a hair beyond", TRUE, 10.1, 0},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHonestStart(c.honest);
        for (int i = 0; i < 5; ++i) {
            m_chart->PushSample(c.sample);
        }
        int rows = 0;
        for (int row : {10, 11}) {
            if (!PixelsOf(Trace(), kWhite, CRect(276, row, 290, row + 1)).empty()) {
                rows |= 1 << (row - 10);
            }
        }
        EXPECT_EQ(rows, c.rowsWithInk) << c.name;
    }
}
