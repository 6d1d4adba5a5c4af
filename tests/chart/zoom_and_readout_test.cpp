// Zoom over the history, HitTest, the readout drawn over the picture and the
// chart's own mouse handling, on the headless backend.

#include "chart_fixture.h"

#include "platform/win/window_system.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The first trace is found in the images by this colour; the second trace is added in kGreen, so a
// pixel's colour tells which trace drew it.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;

// Crosses the limits, turns sharply, has gaps and one-step spikes.
double WaveAt(int i, double amplitude) {
    // The gap test comes before the spike test, so a step that meets both is a gap: 1602 leaves 7
    // when divided by 29 and 50 when divided by 97, and yields NaN.
    if (i % 29 == 7) {
        return kNaN;
    }
    if (i % 97 == 50) {
        return amplitude; // a spike one step long
    }
    // A slow sine carries a jitter that runs through five values from -0.6 to 0.6. With amplitude
    // 9 the curve stays within 6.0 either way; with -12 only the spikes pass the lower limit of
    // -10.
    return amplitude * 0.6 * std::sin(i * 0.013) + ((i * 7) % 5) * 0.3 - 0.6;
}

// Checks a zoomed chart against a second one that came to the same state by another path. m_chart
// usually has its zoom changed after the steps are stored and must redraw them, while m_fresh has
// its zoom set first and draws the steps as they arrive. Both are 300 x 100, so their trace images
// can be compared pixel by pixel.
class ZoomTest : public ChartTest {
protected:
    // The 300 x 100 chart with two traces and a long history.
    static void Configure(CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetHistoryLength(20000);
        chart.AddTrace(kGreen, "Second");
    }
    // Pushes the steps from `from` up to but not including `to`. Values depend on the index alone,
    // so a later call can go on where an earlier one ended, and two charts given the same range
    // hold the same steps.
    static void Push(CStripChartCtrl& chart, int from, int to) {
        for (int i = from; i < to; ++i) {
            // The shift of 13 keeps gaps and spikes of the two traces apart: the first has its
            // gaps where i % 29 is 7, the second where it is 23.
            const double row[] = {WaveAt(i, 9.0), WaveAt(i + 13, -12.0)};
            chart.PushSamples(row, 2);
        }
    }
    // Replaces the chart in m_fresh, so a reference from an earlier call dies here. `configure`
    // runs once the window exists and before any step is pushed, which is where a test sets the
    // zoom for live drawing.
    CStripChartCtrl& Fresh(const std::function<void(CStripChartCtrl&)>& configure) {
        m_fresh = std::make_unique<CStripChartCtrl>();
        CreateChart(*m_fresh, {300, 100}, {1000, 10});
        configure(*m_fresh);
        return *m_fresh;
    }
    // Needs a call of Fresh first, since m_fresh is empty until then. 0 means that the trace
    // images are identical.
    int TraceDifferences() const {
        return CountDifferences(Trace(), *CStripChartCtrlInspector(*m_fresh).TraceImage());
    }
    // The column of the plot `back` drawn steps left of the newest, in client coordinates.
    CPoint ColumnPoint(int back) const {
        const CRect plot = Inspect().PlotRect();
        // Columns lie four pixels apart and the newest is two pixels inside the right edge. With
        // that edge at 290, column 0 is at x = 288 and column 10 at 248. The height is the middle
        // of the plot, clear of its borders.
        return {plot.right - 2 - 4 * back, (plot.top + plot.bottom) / 2};
    }
    // The simulated mouse takes screen positions, while HitTest, ZoomAt and ShowReadout take
    // client positions.
    CPoint OnScreen(CPoint client) const {
        m_chart->ClientToScreen(&client);
        return client;
    }

    std::unique_ptr<CStripChartCtrl> m_fresh;
};

} // namespace

// Two paths to one picture: here the zoom is set after all steps are in, so the chart redraws from
// its history; the fresh chart has the zoom from the start and builds its bins push by push.
TEST_F(ZoomTest, ZoomedPictureEqualsAFreshChartPushedAtThatZoom) {
    // The step counts leave the newest bin in different states: 4003 steps at zoom 10 put three
    // steps in it, 9999 at zoom 50 leave it one short, and 15000 at zoom 500 end exactly on a
    // boundary.
    const struct {
        const char* name;
        std::uint64_t zoom;
        int steps;
        int frozenBack; // 0: live
    } cases[] = {
        {"zoom 2, fewer bins than fit", 2, 90, 0},
        {"zoom 10, the newest bin part filled", 10, 4003, 0},
        {"zoom 50, a whole plot of bins", 50, 9999, 0},
        {"zoom 20, frozen and scrolled back", 20, 6000, 1234},
        {"zoom 500, all the history in one plot width", 500, 15000, 0},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateChart(*m_chart, {300, 100});
        Configure(*m_chart);
        Push(*m_chart, 0, c.steps);
        // Freezing comes first, then the scroll, then the zoom, so SetZoom has to redraw a view
        // that does not end at the newest step.
        if (c.frozenBack > 0) {
            m_chart->Freeze(TRUE);
            m_chart->ScrollHistory(c.frozenBack);
        }
        m_chart->SetZoom(c.zoom);
        EXPECT_EQ(m_chart->GetZoom(), c.zoom) << c.name;
        Fresh([&](CStripChartCtrl& chart) {
            Configure(chart);
            chart.SetZoom(c.zoom);
        });
        // A view scrolled back by n steps must look like a chart that never got the last n. For
        // the frozen case that is 6000 - 1234 = 4766 steps, which end six steps into a bin of 20.
        Push(*m_fresh, 0, c.steps - c.frozenBack);
        EXPECT_EQ(TraceDifferences(), 0) << c.name << ": redrawn against drawn live";
        // Further pushes are compared for live charts alone, because the fresh chart is never
        // frozen. They show that the redraw also left the state right for drawing on: from 9999
        // steps at zoom 50, the second push already opens a new bin.
        if (c.frozenBack == 0) {
            // And the two go on alike, through a bin boundary.
            Push(*m_chart, c.steps, c.steps + 23);
            Push(*m_fresh, c.steps, c.steps + 23);
            EXPECT_EQ(TraceDifferences(), 0) << c.name << ": further steps";
        }
    }
}

// The pyramid beside the history takes memory as the history does, as steps
// come: a chart asked to keep the longest history holds, after a few steps,
// the room of a few thousand, and a zoomed picture over steps that came across
// its growths is still that of a fresh chart.
TEST_F(ZoomTest, ThePyramidGrowsWithTheHistory) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(CStripChartCtrl::kMaxHistoryLength);
    Push(*m_chart, 0, 10);
    // The two capacities must match at each check, after ten steps and again after 20000, so that
    // the pyramid covers just the steps the history has room for.
    EXPECT_EQ(Inspect().PyramidCapacity(), Inspect().HistoryAllocatedSteps());
    EXPECT_LT(Inspect().PyramidCapacity(), std::size_t{1} << 16);
    Push(*m_chart, 10, 20000); // past two growths of the history
    EXPECT_EQ(Inspect().PyramidCapacity(), Inspect().HistoryAllocatedSteps());
    m_chart->SetZoom(100);
    // This chart keeps only 20000 steps against the maximum of the other. The pictures can still
    // be equal, as about 64 columns of 100 steps need far fewer than either holds.
    CStripChartCtrl& fresh = Fresh([](CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetHistoryLength(20000);
    });
    fresh.SetZoom(100);
    Push(fresh, 0, 20000);
    EXPECT_EQ(TraceDifferences(), 0);
}

TEST_F(ZoomTest, ZoomOneIsTheClassicPictureAndBackAgain) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    for (int i = 0; i < 500; ++i) {
        m_chart->PushSample(WaveAt(i, 9.0));
    }
    // Held by value, because Trace() shows a different picture after each zoom and the comparisons
    // below need this one.
    const quendrel::gfx::Bitmap classic = Trace();
    m_chart->SetZoom(10);
    // Without this check a SetZoom that did nothing would pass the comparison after the return to
    // zoom 1.
    EXPECT_NE(CountDifferences(Trace(), classic), 0);
    m_chart->SetZoom(1);
    EXPECT_EQ(CountDifferences(Trace(), classic), 0);
    // 0 counts as 1; beyond the whole history in a plot width is held there
    // (20000 steps over 63 columns: 318 a column, so 500).
    m_chart->SetZoom(0);
    EXPECT_EQ(m_chart->GetZoom(), 1u);
    m_chart->SetZoom(std::uint64_t{1} << 40);
    EXPECT_EQ(m_chart->GetZoom(), 500u);
}

TEST_F(ZoomTest, FollowScaleTakesInWhatZoomingOutBringsIntoView) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    m_chart->SetScaleMode(CStripChartCtrl::scaleFollow);
    for (int i = 0; i < 1000; ++i) {
        // The spike lies 499 steps behind the newest, far outside the 64 or so steps seen at zoom
        // 1, and the rest stays within 3.0 either way.
        m_chart->PushSample(i == 500 ? 40.0 : 3.0 * std::sin(i * 0.1));
    }
    double lower = 0.0;
    double upper = 0.0;
    m_chart->GetLimits(lower, upper);
    // Stops the test if the limits still reach the spike, since the check after zooming out would
    // then prove nothing.
    ASSERT_LT(upper, 40.0) << "narrowed once the spike left the view";
    m_chart->SetZoom(20); // 64 columns of 20: the spike is in view again
    m_chart->GetLimits(lower, upper);
    EXPECT_GE(upper, 40.0);
    // The picture is that of a chart that followed the same steps at this zoom.
    Fresh([](CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetHistoryLength(20000);
        chart.SetScaleMode(CStripChartCtrl::scaleFollow);
        chart.SetZoom(20);
    });
    // The same 1000 steps fill only 50 bins of 20, so the spike never leaves this chart's view and
    // its scale never has cause to narrow again.
    for (int i = 0; i < 1000; ++i) {
        m_fresh->PushSample(i == 500 ? 40.0 : 3.0 * std::sin(i * 0.1));
    }
    double freshLower = 0.0;
    double freshUpper = 0.0;
    m_fresh->GetLimits(freshLower, freshUpper);
    // The limits are compared exactly: widening on a zoom change and following push by push must
    // arrive at the same doubles.
    EXPECT_EQ(freshUpper, upper);
    EXPECT_EQ(freshLower, lower);
    EXPECT_EQ(TraceDifferences(), 0);
}

TEST_F(ZoomTest, AOneStepSpikeShowsAtEveryZoom) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    // Flat at 0 with one step at 8 (row 75 - trunc(18 * 3.25) = 17).
    for (int i = 0; i < 12000; ++i) {
        m_chart->PushSample(i == 11990 ? 8.0 : 0.0);
    }
    const CRect plot = Inspect().PlotRect();
    // The spike moves between columns as the zoom grows: it is four bins behind the newest at zoom
    // 2, one behind at zoom 5, and inside the newest bin from zoom 10 on.
    for (std::uint64_t zoom : {2u, 5u, 10u, 100u, 200u}) {
        m_chart->SetZoom(zoom);
        // The rectangle is one row high, row 17, over the whole plot width. The flat trace at 0.0
        // runs along row 43, so white here can only come from the spike.
        EXPECT_FALSE(PixelsOf(Trace(), kWhite, CRect(plot.left, 17, plot.right, 18)).empty())
            << "zoom " << zoom;
    }
}

TEST_F(ZoomTest, HitTestReadsTheStepsUnderAPoint) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    m_chart->AddTrace(kGreen, "Second");
    m_chart->SetStepInterval(0.5);
    // Trace 0 counts the steps; trace 1 is a gap on every odd step.
    for (int i = 0; i < 1000; ++i) {
        // Values equal to the step number let each expected reading be worked out by hand. The
        // negated second trace also shows that min and max go by value and not by age.
        const double row[] = {static_cast<double>(i), i % 2 ? kNaN : -1.0 * i};
        m_chart->PushSamples(row, 2);
    }
    using Reading = CStripChartCtrl::TraceReading;
    using Info = CStripChartCtrl::HitTestInfo;
    // A column covers the steps `first` to `last`, and `value` is the latest one that is no gap.
    // In the newest bin at zoom 10, step 999 is a gap in trace 1, so it reads -998, with min -998
    // and max -990.
    const struct {
        const char* name;
        std::uint64_t zoom;
        int column;
        std::uint64_t first, last;
        Reading zero, one;
    } cases[] = {
        {"zoom 1, newest", 1, 0, 999, 999, {Reading::single, 999, 999, 999}, {Reading::gap}},
        {"zoom 1, three back",
         1,
         3,
         996,
         996,
         {Reading::single, 996, 996, 996},
         {Reading::single, -996, -996, -996}},
        {"zoom 10, the newest bin",
         10,
         0,
         990,
         999,
         {Reading::range, 999, 990, 999},
         {Reading::range, -998, -998, -990}},
        {"zoom 10, five bins back",
         10,
         5,
         940,
         949,
         {Reading::range, 949, 940, 949},
         {Reading::range, -948, -948, -940}},
    };
    for (const auto& c : cases) {
        m_chart->SetZoom(c.zoom);
        Info info;
        ASSERT_TRUE(m_chart->HitTest(ColumnPoint(c.column), info)) << c.name;
        EXPECT_EQ(info.where, Info::inPlot) << c.name;
        EXPECT_EQ(info.firstStep, c.first) << c.name;
        EXPECT_EQ(info.lastStep, c.last) << c.name;
        // Distances count from the last step of the column, not its first: five bins back at zoom
        // 10 ends at step 949, so 50 steps and -25 seconds.
        EXPECT_EQ(info.stepsBack, 999 - c.last) << c.name;
        EXPECT_DOUBLE_EQ(info.secondsFromNewest, -0.5 * static_cast<double>(999 - c.last))
            << c.name;
        ASSERT_EQ(info.traceCount, 2) << c.name;
        const Reading* expected[] = {&c.zero, &c.one};
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(info.traces[t].kind, expected[t]->kind) << c.name << " trace " << t;
            // A gap has no number to report, so only its kind is checked.
            if (expected[t]->kind != Reading::gap) {
                EXPECT_EQ(info.traces[t].value, expected[t]->value) << c.name << " trace " << t;
                EXPECT_EQ(info.traces[t].min, expected[t]->min) << c.name << " trace " << t;
                EXPECT_EQ(info.traces[t].max, expected[t]->max) << c.name << " trace " << t;
            }
        }
    }
    // The pixels between two columns' ends belong to the newer one.
    m_chart->SetZoom(1);
    Info info;
    // Three pixels right of column 2 is one pixel short of column 1, and the answer is step 998,
    // not 997.
    ASSERT_TRUE(m_chart->HitTest(ColumnPoint(2) + CPoint(3, 0), info));
    EXPECT_EQ(info.lastStep, 998u);
    // Outside the plot, and a column older than every step stored.
    EXPECT_FALSE(m_chart->HitTest(CPoint(5, 40), info));
    EXPECT_EQ(info.where, Info::outsidePlot);
    // The x position is that of the newest column, so the height alone puts this point outside.
    EXPECT_FALSE(m_chart->HitTest(CPoint(ColumnPoint(0).x, Inspect().PlotRect().bottom + 3), info));
    EXPECT_EQ(info.where, Info::outsidePlot);
    // With a single step stored, a point 40 pixels left of the newest column is ten columns back:
    // inside the plot but older than the first step. It is told apart from a point outside the
    // plot by noSteps.
    CStripChartCtrl young;
    CreateChart(young, {300, 100}, {1000, 10});
    young.PushSample(1.0);
    EXPECT_FALSE(
        young.HitTest(CPoint(CStripChartCtrlInspector(young).PlotRect().right - 2 - 40, 40), info));
    EXPECT_EQ(info.where, Info::noSteps);
    // A chart whose window was never created must still answer, and counts every point asked for
    // here as outside.
    CStripChartCtrl unmade;
    EXPECT_FALSE(unmade.HitTest(CPoint(100, 40), info));
    EXPECT_EQ(info.where, Info::outsidePlot);
}

// Zoomed, the classic label under the plot's right edge counts the steps
// (or the time) the plot spans at that zoom; back at zoom 1 the scale is the
// one it was.
TEST_F(ZoomTest, TheClassicSpanLabelFollowsTheZoom) {
    // 63 steps span the plot at zoom 1 and 630 at zoom 10; at half a second each that makes 31.5 s
    // and 315 s.
    const struct {
        const char* name;
        double interval;
        bool measuredMargin;
        const char* atOne;
        const char* atTen;
    } cases[] = {
        {"steps", 0.0, false, "63", "630"},
        {"steps, labels at any magnitude", 0.0, true, "", "0"},
        {"time", 0.5, false, "31.5 s", "315 s"},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHistoryLength(20000);
        m_chart->SetStepInterval(c.interval);
        if (c.measuredMargin) {
            m_chart->SetLabelMode(CStripChartCtrl::labelAutomatic);
        }
        Push(*m_chart, 0, 3000);
        const CString atOne = Inspect().SpanLabel();
        if (*c.atOne != '\0') {
            EXPECT_EQ(atOne, c.atOne) << c.name;
        }
        const CRect plot = Inspect().PlotRect();
        // The area from two rows below the plot to the lower right corner of the scale image,
        // where the span label stands.
        const CRect strip(plot.left, plot.bottom + 2, Scale().width(), Scale().height());
        const quendrel::gfx::Bitmap before = Scale();
        m_chart->SetZoom(10);
        const int steps = CStripChartCtrl::StepsAcross(Inspect().PlotWidth());
        // For labels that count steps, the expected number comes from the plot width as it is
        // after the zoom, because the automatic label mode may give the plot another width than
        // the fixed margin does.
        if (c.interval == 0.0) {
            EXPECT_EQ(Inspect().SpanLabel(), CString(std::to_string(10 * steps))) << c.name;
        } else {
            EXPECT_EQ(Inspect().SpanLabel(), c.atTen) << c.name;
        }
        int changed = 0;
        for (int y = strip.top; y < strip.bottom; ++y) {
            for (int x = strip.left; x < strip.right; ++x) {
                changed += ColorAt(Scale(), x, y) != ColorAt(before, x, y);
            }
        }
        // SpanLabel alone would pass if the text changed but the image did not, so the pixels are
        // checked too.
        EXPECT_GT(changed, 0) << c.name << ": the label under the plot is drawn again";
        m_chart->SetZoom(1);
        EXPECT_EQ(CountDifferences(Scale(), before), 0) << c.name;
    }
}

// The wall-clock time under a point, and the readout's first line, which
// reads as the time labels do.
TEST_F(ZoomTest, HitTestAndReadoutTellTheTimeOfDay) {
    // The expected texts are in UTC, so the time zone must be set before any time of day is
    // written. It holds for the whole process from here on.
    setenv("TZ", "UTC", 1);
    tzset();
    constexpr double kNewest = 1798207400.0; // 2026-12-25 14:03:20 UTC
    // The fraction shown follows the step interval: one decimal for 0.5 s, none for 2 s, two for
    // 20 ms. Labels set to relative change the text only; the hit test still gives the wall-clock
    // time. Without a clock or without an interval that time is NaN and the text falls back to
    // seconds or steps.
    const struct {
        const char* name;
        CStripChartCtrl::TimeLabels labels;
        double interval;
        bool clockGiven;
        std::uint64_t zoom;
        int column;
        double wallClock; // NaN: none
        const char* text;
    } cases[] = {
        {"of day, newest", CStripChartCtrl::timeLabelsWallClock, 0.5, true, 1, 0, kNewest,
         "14:03:20.0"},
        {"of day, three back", CStripChartCtrl::timeLabelsWallClock, 0.5, true, 1, 3, kNewest - 1.5,
         "14:03:18.5"},
        {"of day, zoom 10: the bin's last step", CStripChartCtrl::timeLabelsWallClock, 0.5, true,
         10, 5, kNewest - 25.0, "14:02:55.0"},
        {"of day, whole seconds", CStripChartCtrl::timeLabelsWallClock, 2.0, true, 10, 1,
         kNewest - 2.0 * 10, "14:03:00"},
        {"of day, a step of 20 ms", CStripChartCtrl::timeLabelsWallClock, 0.02, true, 1, 7,
         kNewest - 0.14, "14:03:19.86"},
        {"relative labels: relative time", CStripChartCtrl::timeLabelsRelative, 0.5, true, 10, 5,
         kNewest - 25.0, "-25 s"},
        {"no clock given yet", CStripChartCtrl::timeLabelsWallClock, 0.5, false, 1, 3, kNaN,
         "-1.5 s"},
        {"no step interval", CStripChartCtrl::timeLabelsWallClock, 0.0, true, 10, 5, kNaN,
         "-50 steps"},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetHistoryLength(20000);
        m_chart->SetStepInterval(c.interval);
        m_chart->SetTimeLabels(c.labels);
        // The time is told for an older step; the newest lies ten steps on.
        for (int i = 0; i < 1000; ++i) {
            m_chart->PushSample(WaveAt(i, 9.0));
            // The clock is given while step 989 is the newest, and ten more steps follow. The
            // chart has to carry the time forward by ten intervals itself to reach kNewest at step
            // 999.
            if (i == 989 && c.clockGiven) {
                m_chart->SetNewestStepTime(kNewest - 10 * c.interval);
            }
        }
        m_chart->SetZoom(c.zoom);
        CStripChartCtrl::HitTestInfo info;
        ASSERT_TRUE(m_chart->HitTest(ColumnPoint(c.column), info)) << c.name;
        // NaN is unequal to itself, so it needs its own test.
        if (std::isnan(c.wallClock)) {
            EXPECT_TRUE(std::isnan(info.wallClockTime)) << c.name << ": " << info.wallClockTime;
        } else {
            // Doubles near 1.8e9 are about 2.4e-7 apart, so the tolerance allows a few roundings
            // but no error that a text could show.
            EXPECT_NEAR(info.wallClockTime, c.wallClock, 1e-6) << c.name;
        }
        EXPECT_EQ(Inspect().ReadoutTimeText(info), c.text) << c.name;
    }
}

TEST_F(ZoomTest, ZoomAtKeepsTheColumnStillWhenFrozenAndTheNewestStepWhenLive) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    for (int i = 0; i < 15000; ++i) {
        m_chart->PushSample(WaveAt(i, 9.0));
    }
    m_chart->SetZoom(100);
    m_chart->ZoomAt(ColumnPoint(20), 2.0);
    EXPECT_EQ(m_chart->GetZoom(), 200u);
    EXPECT_FALSE(m_chart->IsFrozen());
    EXPECT_EQ(m_chart->GetScrollOffset(), 0) << "live: the newest step stays at the right edge";

    m_chart->Freeze(TRUE);
    m_chart->ScrollHistory(3000);
    // Each factor must really change the zoom, and each pass starts from the zoom and scroll
    // offset the previous one left, so errors would add up.
    for (double factor : {0.5, 0.5, 0.1, 3.0, 2.0}) {
        CStripChartCtrl::HitTestInfo before;
        CStripChartCtrl::HitTestInfo after;
        ASSERT_TRUE(m_chart->HitTest(ColumnPoint(20), before));
        const std::uint64_t zoom = m_chart->GetZoom();
        m_chart->ZoomAt(ColumnPoint(20), factor);
        EXPECT_NE(m_chart->GetZoom(), zoom) << factor;
        ASSERT_TRUE(m_chart->HitTest(ColumnPoint(20), after));
        // Keeping still means that the step read before lies in the bin now under the same point.
        // The exact step cannot stay, since a bin's bounds move with the zoom.
        EXPECT_GE(before.lastStep, after.firstStep) << "factor " << factor;
        EXPECT_LE(before.lastStep, after.lastStep) << "factor " << factor;
    }
    // 1-2-5 all the way: 0.5 from 100 is 50, 0.1 from 25 would be 2.5: 2, ...
    m_chart->SetZoom(5);
    // 1.1 times 5 is 5.5, which is nearer to 5 than to 10; the zoom moves on all the same, so that
    // small factors do not get stuck.
    m_chart->ZoomAt(ColumnPoint(0), 1.1); // at least one step further
    EXPECT_EQ(m_chart->GetZoom(), 10u);
    m_chart->ZoomAt(ColumnPoint(0), 0.9);
    EXPECT_EQ(m_chart->GetZoom(), 5u);
    // A factor that is no number leaves the zoom as it was.
    m_chart->ZoomAt(ColumnPoint(0), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m_chart->GetZoom(), 5u);
}

TEST_F(ZoomTest, ReadoutIsDrawnOverThePictureAndLeavesItExactly) {
    CreateReferenceChart();
    m_chart->AddTrace(kGreen, "Second");
    for (int i = 0; i < 100; ++i) {
        const double row[] = {WaveAt(i, 9.0), WaveAt(i, -5.0)};
        m_chart->PushSamples(row, 2);
    }
    // Pending paints are handled before the picture is taken; without the pump it could still show
    // the state before the last call.
    const auto shown = [&] {
        m_headless->pump();
        return m_headless->snapshot(m_host->GetSafeHwnd());
    };
    const quendrel::gfx::Bitmap before = shown();
    const quendrel::gfx::Bitmap trace = Trace();
    const quendrel::gfx::Bitmap scale = Scale();
    const struct {
        const char* name;
        int column;
    } cases[] = {{"near the right edge: the box goes left", 1}, {"near the left edge", 60}};
    for (const auto& c : cases) {
        m_chart->ShowReadout(ColumnPoint(c.column));
        EXPECT_TRUE(m_chart->IsReadoutShown());
        const quendrel::gfx::Bitmap with = shown();
        // Something is drawn, all of it inside the plot, and never into the images.
        const CPoint origin = quendrel::win::client_origin_in_image(m_chart->GetSafeHwnd());
        // The snapshot is of the host window, so its pixels are moved by the chart's origin before
        // they are held against the plot rectangle. The bottom row counts as inside, because the
        // trace area includes it.
        const CRect plot = Inspect().PlotRect();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (with.at(x, y) != before.at(x, y)) {
                    const CPoint client(x - origin.x, y - origin.y);
                    (client.x > plot.left && client.x < plot.right && client.y > plot.top &&
                             client.y <= plot.bottom
                         ? inside
                         : outside)++;
                }
            }
        }
        EXPECT_GT(inside, 100) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
        EXPECT_FALSE(PixelsOf(with, kGreen,
                              CRect(origin.x + plot.left, origin.y + plot.top,
                                    origin.x + plot.right, origin.y + plot.top + 40))
                         .empty())
            << c.name << ": the second trace's value in its colour";
        // The readout belongs on the window only. If it got into the stored images, hiding it
        // could not bring the old picture back.
        EXPECT_EQ(CountDifferences(Trace(), trace), 0) << c.name;
        EXPECT_EQ(CountDifferences(Scale(), scale), 0) << c.name;
        m_chart->HideReadout();
        EXPECT_EQ(CountDifferences(shown(), before), 0) << c.name;
    }
    // A point outside the plot hides it; pushes and zoom go on beneath it.
    m_chart->ShowReadout(CPoint(2, 2));
    EXPECT_FALSE(m_chart->IsReadoutShown());
    // The readout stays up through a push and a zoom, and the picture after hiding it serves as
    // the reference for showing and hiding it once more.
    m_chart->ShowReadout(ColumnPoint(5));
    m_chart->PushSample(3.0);
    m_chart->SetZoom(2);
    m_chart->HideReadout();
    const quendrel::gfx::Bitmap zoomed = shown();
    m_chart->ShowReadout(ColumnPoint(5));
    // The snapshot is not needed, but taking it makes the readout paint before it is hidden;
    // otherwise both changes could fall into one paint and nothing would be tested.
    shown();
    m_chart->HideReadout();
    EXPECT_EQ(CountDifferences(shown(), zoomed), 0);
}

TEST_F(ZoomTest, MouseHoversLeavesZoomsAndDrags) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(20000);
    for (int i = 0; i < 5000; ++i) {
        m_chart->PushSample(WaveAt(i, 9.0));
    }
    m_chart->SetZoom(10);
    const CPoint off = OnScreen(CPoint(-8, 40)); // on the host, left of the chart

    // Without EnableMouse the chart does nothing with the mouse.
    m_headless->mouse_move(OnScreen(ColumnPoint(10)));
    m_headless->click(OnScreen(ColumnPoint(10)));
    m_headless->mouse_wheel(OnScreen(ColumnPoint(10)), WHEEL_DELTA);
    m_headless->pump();
    // The same hover and wheel have an effect further down once the mouse is enabled, so these two
    // checks show that the switch is what matters.
    EXPECT_FALSE(m_chart->IsReadoutShown());
    EXPECT_EQ(m_chart->GetZoom(), 10u);

    m_chart->EnableMouse(TRUE);
    m_headless->mouse_move(OnScreen(ColumnPoint(10)));
    m_headless->pump();
    EXPECT_TRUE(m_chart->IsReadoutShown()) << "hover";
    m_headless->mouse_move(off);
    m_headless->pump();
    EXPECT_FALSE(m_chart->IsReadoutShown()) << "leave";
    m_headless->mouse_move(OnScreen(ColumnPoint(10)));
    m_headless->pump();
    EXPECT_TRUE(m_chart->IsReadoutShown()) << "hover again: the leave is asked for again";

    // A click gives the chart the focus, and the wheel then zooms: away from
    // the user in, towards the user out, a fine wheel by whole notches.
    m_headless->click(OnScreen(ColumnPoint(10)));
    m_headless->pump();
    // On Windows wheel messages go to the window with the focus, so the turns below depend on this
    // click.
    EXPECT_EQ(CWnd::GetFocus(), m_chart.get());
    // From zoom 10, one notch away gives 5 and two notches back give 10 and then 20. Half a notch
    // changes nothing yet, but is kept: the second half completes it and gives 10.
    const struct {
        int delta;
        std::uint64_t zoom;
    } turns[] = {
        {WHEEL_DELTA, 5}, {-2 * WHEEL_DELTA, 20}, {WHEEL_DELTA / 2, 20}, {WHEEL_DELTA / 2, 10}};
    for (const auto& turn : turns) {
        m_headless->mouse_wheel(OnScreen(ColumnPoint(10)), turn.delta);
        m_headless->pump();
        EXPECT_EQ(m_chart->GetZoom(), turn.zoom) << "delta " << turn.delta;
    }
    EXPECT_FALSE(m_chart->IsFrozen());

    // A drag of 40 pixels to the right: ten columns of ten steps back, frozen.
    m_headless->mouse_down(OnScreen(ColumnPoint(10)));
    m_headless->mouse_move(OnScreen(ColumnPoint(10) + CPoint(40, 0)));
    m_headless->mouse_up(OnScreen(ColumnPoint(10) + CPoint(40, 0)));
    m_headless->pump();
    EXPECT_TRUE(m_chart->IsFrozen());
    EXPECT_EQ(m_chart->GetScrollOffset(), 100);
    // Dragging back past the newest holds there.
    m_headless->mouse_down(OnScreen(ColumnPoint(20)));
    m_headless->mouse_move(OnScreen(ColumnPoint(60)));
    m_headless->mouse_up(OnScreen(ColumnPoint(60)));
    m_headless->pump();
    EXPECT_EQ(m_chart->GetScrollOffset(), 0);

    // Switching the mouse off must also take down a readout that a hover brought up.
    m_chart->EnableMouse(FALSE);
    EXPECT_FALSE(m_chart->IsReadoutShown());
}
