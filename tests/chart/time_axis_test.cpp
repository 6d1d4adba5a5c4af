// Time under the plot: labels relative to the newest step that follow the
// view, time of day, steps that keep time while a feed is silent, and the
// legend's newest values.

#include "chart_fixture.h"

#include "chart/sample_feed.h"
#include "chart/time_ticks.h"
#include "platform/afx/gdi/afx_select_object.h"
#include "platform/afx/window/afx_window_dc.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr COLORREF kScale = 0xFFFF00;
constexpr COLORREF kWhite = 0xFFFFFF;

class TimeAxisTest : public ChartTest {
protected:
    void SavePicture(const std::string& name) {
        if (const char* dir = std::getenv("QUENDREL_SCREENSHOTS")) {
            m_chart->SaveImage((std::string(dir) + "/" + name + ".png").c_str());
        }
    }
    // The strip of labels under the plot, as pixels.
    std::vector<CPoint> LabelStrip() const {
        const CRect plot = Inspect().PlotRect();
        return PixelsOf(Scale(), kScale, CRect(0, plot.bottom + 2, 2000, plot.bottom + 22));
    }
    void CreateTimeChart(CStripChartCtrl::TimeLabels labels) {
        CreateChart(*m_chart, {400, 130});
        m_chart->SetLimits(-10.0, 10.0, 1);
        m_chart->SetHistoryLength(10000);
        m_chart->SetStepInterval(0.1);
        m_chart->SetTimeLabels(labels);
        m_chart->SetHorizontalTitle("Time");
    }
};

} // namespace

TEST_F(TimeAxisTest, LabelsFollowTheViewAndNeverOverlap) {
    // The axis expected for a view whose newest step lies `back` steps before
    // the newest taken, measured as the chart measures its labels.
    const auto expectedAxis = [this](long long back, std::optional<double> wallClock) {
        CClientDC reference(m_chart.get());
        CFont font;
        font.CreateFont(14, 0, 0, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Arial");
        CSelectObjectGuard selected(reference, &font);
        const CRect plot = Inspect().PlotRect();
        chart_model::TimeAxisInput input;
        input.plotLeft = plot.left;
        input.plotRight = plot.right - 2;
        input.rightSeconds = -0.1 * static_cast<double>(back);
        input.leftSeconds = input.rightSeconds - 0.1 * (input.plotRight - input.plotLeft) / 4.0;
        input.live = back == 0;
        input.newestWallClock = wallClock;
        return chart_model::ComputeTimeAxis(
            input, [&](const CString& text) { return reference.GetTextExtent(text).cx; });
    };
    const struct {
        const char* name;
        CStripChartCtrl::TimeLabels labels;
        long long back; // steps scrolled back
        std::optional<double> wallClock;
        const char* rightLabel;
    } cases[] = {
        {"live", CStripChartCtrl::timeLabelsRelative, 0, std::nullopt, "0"},
        {"scrolled back", CStripChartCtrl::timeLabelsRelative, 2000, std::nullopt, "-3 min 20 s"},
        {"scrolled back a little", CStripChartCtrl::timeLabelsRelative, 37, std::nullopt, "-3.7 s"},
        {"time of day", CStripChartCtrl::timeLabelsWallClock, 0, 1798207400.0, "14:03:20.0"},
        {"time of day, no clock given yet", CStripChartCtrl::timeLabelsWallClock, 0, std::nullopt,
         "0"},
    };
    setenv("TZ", "UTC", 1);
    tzset();
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateTimeChart(c.labels);
        for (int i = 0; i < 3000; ++i) {
            m_chart->PushSample(8.0 * std::sin(i * 0.1));
        }
        if (c.wallClock) {
            m_chart->SetNewestStepTime(*c.wallClock);
        }
        if (c.back > 0) {
            m_chart->Freeze(TRUE);
            m_chart->ScrollHistory(c.back);
        }
        SavePicture(std::string("time axis, ") + c.name);
        const chart_model::TimeAxis axis = expectedAxis(c.back, c.wallClock);
        EXPECT_EQ(axis.rightLabel, c.rightLabel) << c.name;
        // Every label's box apart from the next, and all the strip's text
        // inside the boxes; each tick has its mark under the frame.
        const CRect plot = Inspect().PlotRect();
        struct Box {
            int left;
            int right;
        };
        std::vector<Box> boxes;
        CClientDC reference(m_chart.get());
        CFont font;
        font.CreateFont(14, 0, 0, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Arial");
        CSelectObjectGuard selected(reference, &font);
        const auto widthOf = [&](const CString& text) { return reference.GetTextExtent(text).cx; };
        boxes.push_back({plot.left, plot.left + widthOf(axis.leftLabel)});
        for (const chart_model::TimeTick& tick : axis.ticks) {
            EXPECT_EQ(ColorAt(Scale(), tick.x, plot.bottom + 3), kScale) << c.name;
            if (!tick.label.IsEmpty()) {
                boxes.push_back({tick.labelLeft, tick.labelLeft + widthOf(tick.label)});
            }
        }
        boxes.push_back({axis.rightLabelLeft, axis.rightLabelLeft + widthOf(axis.rightLabel)});
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            EXPECT_LT(boxes[i - 1].right, boxes[i].left) << c.name;
        }
        EXPECT_LE(boxes.back().right, plot.right) << c.name;
        const CRect labelRows(0, plot.bottom + 5, 2000, plot.bottom + 20);
        for (const CPoint& p : PixelsOf(Scale(), kScale, labelRows)) {
            bool inside = false;
            for (const Box& box : boxes) {
                inside = inside || (p.x >= box.left - 1 && p.x <= box.right);
            }
            EXPECT_TRUE(inside) << c.name << ": text at " << p.x;
        }
        // Steps taken meanwhile: the labels stay where they are when live
        // relative, and move with the view otherwise.
        const std::vector<CPoint> before = LabelStrip();
        m_chart->PushSample(0.0);
        const bool still = c.back == 0 && !c.wallClock;
        EXPECT_EQ(LabelStrip() == before, still) << c.name;
    }
}

TEST_F(TimeAxisTest, TheTitleHasALineOfItsOwnUnderTheTimeLabels) {
    // Time labels turned on last, with nothing after that lays the chart out again.
    CreateChart(*m_chart, {400, 130});
    m_chart->SetStepInterval(0.1);
    m_chart->SetTimeLabels(CStripChartCtrl::timeLabelsRelative);
    const CRect plot = Inspect().PlotRect();
    const int labelRows = plot.bottom + 5;
    const CRect labels = InkBox(Scale(), kScale, CRect(plot.left, labelRows, 400, labelRows + 12));
    // The title "Samples", centred under the plot.
    const int middle = (plot.left + plot.right) / 2;
    const CRect title =
        InkBox(Scale(), kScale, CRect(middle - 30, labelRows + 13, middle + 30, 130));
    EXPECT_FALSE(labels.IsRectEmpty());
    ASSERT_FALSE(title.IsRectEmpty());
    EXPECT_GT(title.top, labels.bottom);
    // All of it, a cap down to the descender of its "p", inside the client area.
    EXPECT_GE(title.Height(), 12) << title.top << "..." << title.bottom;
}

TEST_F(TimeAxisTest, TheClassicLabelsStayWithoutTheCall) {
    CreateReferenceChart();
    m_chart->SetStepInterval(0.1);
    CStripChartCtrl classic;
    CreateChart(classic, {300, 100}, {1000, 10});
    classic.SetLimits(-10.0, 10.0, 1);
    classic.SetStepInterval(0.1);
    m_chart->SetTimeLabels(CStripChartCtrl::timeLabelsRelative);
    m_chart->SetTimeLabels(CStripChartCtrl::timeLabelsSpan);
    EXPECT_EQ(CountDifferences(Scale(), *CStripChartCtrlInspector(classic).ScaleImage()), 0);
}

TEST_F(TimeAxisTest, TheLegendShowsNewestValuesAFewTimesASecond) {
    const auto legend = [](const quendrel::gfx::Bitmap& image) {
        return PixelsOf(image, kScale, CRect(0, 0, 2000, 20));
    };
    CreateReferenceChart();
    m_chart->ShowLegend(TRUE);
    m_chart->ShowLegendValues(TRUE);
    CStripChartCtrl reference;
    CreateChart(reference, {300, 100}, {1000, 10});
    reference.SetLimits(-10.0, 10.0, 1);
    reference.ShowLegend(TRUE);
    reference.ShowLegendValues(TRUE);
    m_headless->advance(300);
    reference.PushSample(7.25);
    m_headless->advance(300);
    const auto seven = legend(*CStripChartCtrlInspector(reference).ScaleImage());
    const auto blank = legend(Scale());
    EXPECT_NE(seven, blank);

    m_chart->PushSample(5.0);
    const auto five = legend(Scale());
    EXPECT_NE(five, blank);
    // Sooner than a quarter of a second: the legend waits, then catches up.
    m_headless->advance(10);
    m_chart->PushSample(7.25);
    EXPECT_EQ(legend(Scale()), five);
    m_headless->advance(300);
    EXPECT_EQ(legend(Scale()), seven);
    SavePicture("legend values");
    // A gap shows no number.
    m_chart->PushSample(kNaN);
    m_headless->advance(300);
    EXPECT_EQ(legend(Scale()), blank);
}

TEST_F(TimeAxisTest, ASilentFeedsStepsAreGapsByTheTimeElapsed) {
    const struct {
        const char* name;
        BOOL idle;
        std::uint64_t steps;
    } cases[] = {
        // 2.8 s at 10 steps a second: the sample's step, 26 silent ones, the next sample's.
        {"idle steps", TRUE, 28},
        {"classic: one step per step with samples", FALSE, 2},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHistoryLength(1000);
        m_chart->SetHonestStart(TRUE);
        CSampleFeed feed;
        m_chart->SetStepRate(10.0);
        m_chart->SetIdleSteps(c.idle);
        m_chart->AttachFeed(&feed);
        feed.Push(1.0);
        m_headless->pump();
        m_headless->advance(100); // the sample's step
        // Nothing came: the step clock stops (with idle steps once a second
        // period has passed without a sample, as a single empty one is not
        // yet a silence).
        m_headless->advance(200);
        EXPECT_FALSE(Inspect().StepTimerRunning()) << c.name;
        m_headless->advance(2400);
        EXPECT_FALSE(Inspect().StepTimerRunning()) << c.name;
        feed.Push(2.0);
        m_headless->pump();
        m_headless->advance(100);
        m_chart->AttachFeed(nullptr);
        SavePicture(std::string("idle, ") + c.name);
        ASSERT_EQ(m_chart->GetStepCount(), c.steps) << c.name;
        EXPECT_EQ(Inspect().HistoryValue(0, 0), 1.0) << c.name;
        EXPECT_EQ(Inspect().HistoryValue(0, c.steps - 1), 2.0) << c.name;
        for (std::uint64_t s = 1; s + 1 < c.steps; ++s) {
            EXPECT_TRUE(std::isnan(Inspect().HistoryValue(0, s))) << c.name << " step " << s;
        }
        EXPECT_EQ(m_chart->GetSampleCount(), 2u) << c.name;
    }
    // Direct pushes stay one step each, however far apart.
    m_chart = std::make_unique<CStripChartCtrl>();
    CreateReferenceChart();
    m_chart->SetIdleSteps(TRUE);
    for (int i = 0; i < 3; ++i) {
        m_chart->PushSample(1.0);
        m_headless->advance(5000);
    }
    EXPECT_EQ(m_chart->GetStepCount(), 3u);
}

// A source at the step rate never leaves a gap in the trace, whether its
// samples come a little late each time (the clock runs faster than the
// source) or land just either side of a step's end by turns.
TEST_F(TimeAxisTest, ASourceAtTheStepRateLeavesNoGaps) {
    const struct {
        const char* name;
        int period; // ms between samples
        int jitter; // ms each sample after the first is late (odd) or early (even)
        int samples;
    } cases[] = {
        // Each step's end passes one sample at last: the clock starts again.
        {"a little slower than the clock", 101, 0, 250},
        {"at the clock's rate, early and late by turns", 100, 6, 60},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHistoryLength(1000);
        CSampleFeed feed;
        m_chart->SetStepRate(10.0);
        m_chart->SetIdleSteps(TRUE);
        m_chart->AttachFeed(&feed);
        const int kSamples = c.samples;
        int now = 0;
        for (int k = 0; k < kSamples; ++k) {
            const int due = k * c.period + (k == 0 ? 0 : k % 2 ? c.jitter : -c.jitter);
            m_headless->advance(due - now);
            now = due;
            feed.Push(1.0 + k);
            m_headless->pump();
        }
        m_headless->advance(100);
        m_chart->AttachFeed(nullptr);
        const std::uint64_t steps = m_chart->GetStepCount();
        EXPECT_EQ(m_chart->GetSampleCount(), static_cast<std::uint64_t>(kSamples)) << c.name;
        EXPECT_GE(steps + 3, static_cast<std::uint64_t>(kSamples)) << c.name;
        int gaps = 0;
        for (std::uint64_t s = 0; s < steps; ++s) {
            gaps += std::isnan(Inspect().HistoryValue(0, s));
        }
        EXPECT_EQ(gaps, 0) << c.name << ", in " << steps << " steps";
    }
}

namespace {

// With idle steps the gap steps of a silent source are the clock's, not the
// data's: the legend keeps the newest value through them while it is in view,
// then blanks.
TEST_F(TimeAxisTest, LegendValuesStandThroughIdleStepsWhileInView) {
    const auto legend = [](const quendrel::gfx::Bitmap& image) {
        return PixelsOf(image, kScale, CRect(0, 0, 2000, 20));
    };
    CreateReferenceChart();
    m_chart->ShowLegend(TRUE);
    m_chart->ShowLegendValues(TRUE);
    const auto blank = legend(Scale());
    CSampleFeed feed;
    m_chart->SetStepRate(10.0);
    m_chart->SetIdleSteps(TRUE);
    m_chart->AttachFeed(&feed);
    feed.Push(7.25);
    m_headless->pump();
    m_headless->advance(100); // the sample's step
    m_headless->advance(300);
    const auto seven = legend(Scale());
    EXPECT_NE(seven, blank);
    // Silent: gap steps, by the slow timer, fewer than the plot's 70.
    for (int i = 0; i < 4; ++i) {
        m_headless->advance(600);
    }
    ASSERT_GT(m_chart->GetStepCount(), 10u);
    EXPECT_EQ(legend(Scale()), seven);
    // Past a plot width of silence.
    for (int i = 0; i < 14; ++i) {
        m_headless->advance(600);
    }
    ASSERT_GT(m_chart->GetStepCount(), 80u);
    EXPECT_EQ(legend(Scale()), blank);
    m_chart->AttachFeed(nullptr);
}

} // namespace
