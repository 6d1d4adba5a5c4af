// The chart for live data: a resize or a setting change draws the trace again
// from the history, exactly as a fresh chart given the same steps draws it;
// several traces; limits from the data; the envelope of a step fed faster than
// the step rate; a frozen view scrolled back; the picture and the history saved.

#include "chart_fixture.h"

#include "platform/gfx/png_io.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;

// A run of samples that crosses the limits, turns sharply and has gaps.
std::vector<double> Wave(int count, double amplitude = 12.0) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        samples.push_back(i % 29 == 7 ? kNaN : amplitude * std::sin(i * 0.37) + (i % 5) - 2.0);
    }
    return samples;
}

// Steps of one or two traces, pushed the way the chart under test gets them.
struct Steps {
    std::vector<double> first;
    std::vector<double> second; // empty: one trace, pushed with PushSample

    void PushInto(CStripChartCtrl& chart, std::size_t from = 0,
                  std::size_t to = std::string::npos) const {
        to = std::min(to, first.size());
        for (std::size_t i = from; i < to; ++i) {
            if (second.empty()) {
                chart.PushSample(first[i]);
            } else {
                const double row[] = {first[i], second[i]};
                chart.PushSamples(row, 2);
            }
        }
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LiveChartTest : public ChartTest {
protected:
    // A second chart at `client` size, set up by `configure`, beside the first.
    CStripChartCtrl& Fresh(CSize client, const std::function<void(CStripChartCtrl&)>& configure) {
        m_fresh = std::make_unique<CStripChartCtrl>();
        CreateChart(*m_fresh, client, {1000, 10});
        configure(*m_fresh);
        return *m_fresh;
    }

    // The chart under test shows what the fresh one shows: scale and trace, pixel for pixel.
    void ExpectSamePictures(const char* what) {
        const CStripChartCtrlInspector fresh(*m_fresh);
        EXPECT_EQ(Inspect().PlotRect(), fresh.PlotRect()) << what;
        EXPECT_EQ(CountDifferences(Scale(), *fresh.ScaleImage()), 0) << what << ": scale";
        EXPECT_EQ(CountDifferences(Trace(), *fresh.TraceImage()), 0) << what << ": trace";
    }

    std::unique_ptr<CStripChartCtrl> m_fresh;
};

} // namespace

TEST_F(LiveChartTest, ResizeDrawsTheTraceAsAFreshChartOfTheNewSize) {
    const auto twoTraces = [](CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.AddTrace(kGreen, "Second");
        chart.ShowLegend(TRUE);
    };
    const auto oneTrace = [](CStripChartCtrl& chart) { chart.SetLimits(-10.0, 10.0, 1); };
    const struct {
        const char* name;
        CSize to;
        int steps; // pushed before the resize
        bool two;
    } cases[] = {
        {"grown, more steps than fit", {400, 200}, 150, false},
        {"grown, fewer steps than fit: the first segment starts at 0.0", {400, 200}, 20, false},
        {"shrunk", {160, 70}, 150, false},
        {"grown, two traces and a legend", {500, 160}, 200, true},
        {"a plot of one step", {46, 60}, 30, false},
    };
    for (const auto& c : cases) {
        Steps steps{Wave(c.steps), {}};
        if (c.two) {
            steps.second = Wave(c.steps, 6.0);
        }
        const auto& configure = c.two ? std::function<void(CStripChartCtrl&)>(twoTraces)
                                      : std::function<void(CStripChartCtrl&)>(oneTrace);
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateChart(*m_chart, {300, 100});
        configure(*m_chart);
        m_chart->SetHistoryLength(1000);
        steps.PushInto(*m_chart);
        m_chart->MoveWindow(10, 10, c.to.cx + 6, c.to.cy + 6);
        Fresh(c.to, configure);
        steps.PushInto(*m_fresh);
        ExpectSamePictures(c.name);
        // And the two go on alike.
        steps.PushInto(*m_chart, 0, 3);
        steps.PushInto(*m_fresh, 0, 3);
        ExpectSamePictures(c.name);
    }
}

TEST_F(LiveChartTest, DefaultHistoryKeepsWhatFitsThePlot) {
    CreateReferenceChart();
    // 254 pixels: 64 steps can show (the oldest only where a steep segment
    // reaches its last column), and the one before them starts the first segment.
    EXPECT_EQ(m_chart->GetHistoryLength(), 65u);
    const Steps steps{Wave(100), {}};
    steps.PushInto(*m_chart);
    EXPECT_EQ(m_chart->GetHistoryCount(), 65u);
    EXPECT_EQ(m_chart->GetStepCount(), 100u);
    m_chart->MoveWindow(10, 10, 206, 86); // smaller: everything shown is in the history
    Fresh({200, 80}, [](CStripChartCtrl& chart) { chart.SetLimits(-10.0, 10.0, 1); });
    steps.PushInto(*m_fresh);
    ExpectSamePictures("shrunk with the default history");
}

TEST_F(LiveChartTest, KeptTraceSurvivesSettingChanges) {
    CreateReferenceChart();
    m_chart->SetKeepTraceOnChange(TRUE);
    m_chart->SetHistoryLength(500);
    const Steps steps{Wave(120), {}};
    steps.PushInto(*m_chart);
    m_chart->SetLimits(-20.0, 20.0, 3); // a wider label margin, a new scale
    m_chart->SetTraceColor(kGreen);
    m_chart->SetBackColor(0x400000);
    m_chart->SetVerticalTitle("Volts");
    Fresh({300, 100}, [](CStripChartCtrl& chart) {
        chart.SetLimits(-20.0, 20.0, 3);
        chart.SetTraceColor(kGreen);
        chart.SetBackColor(0x400000);
        chart.SetVerticalTitle("Volts");
    });
    steps.PushInto(*m_fresh);
    ExpectSamePictures("after four setting changes");
}

TEST_F(LiveChartTest, TwoTracesEachDrawTheirOwnSegmentsAndGaps) {
    CreateReferenceChart();
    EXPECT_EQ(m_chart->AddTrace(kGreen, "Second"), 1);
    EXPECT_EQ(m_chart->GetTraceCount(), 2);
    const double rows[][2] = {{5.0, -5.0}, {5.0, -5.0}, {5.0, kNaN}, {5.0, -5.0}};
    for (const auto& row : rows) {
        m_chart->PushSamples(row, 2);
    }
    // Trace 0 (row 27 for 5.0) runs on from its first segment up from 0.0.
    // Trace 1 (row 59 for -5.0) is drawn until its NaN: the segments into and
    // out of it, in columns 280...288, are gaps.
    const auto& trace = Trace();
    for (int x = 276; x < 288; ++x) {
        EXPECT_EQ(ColorAt(trace, x, 27), kWhite) << "trace 0, column " << x;
    }
    for (int x = 276; x < 280; ++x) {
        EXPECT_EQ(ColorAt(trace, x, 59), kGreen) << "trace 1, column " << x;
    }
    EXPECT_TRUE(PixelsOf(trace, kGreen, CRect(280, 0, 300, 100)).empty());

    // PushSample drives trace 0 alone: trace 1 gets a gap.
    m_chart->PushSample(5.0);
    EXPECT_TRUE(PixelsOf(Trace(), kGreen, CRect(276, 0, 300, 100)).empty());
    EXPECT_EQ(ColorAt(Trace(), 285, 27), kWhite);

    // The legend names both, in their colours, above a plot that made room.
    m_chart->ShowLegend(TRUE);
    const CRect plot = Inspect().PlotRect();
    EXPECT_GT(plot.top, 10 + 10);
    EXPECT_FALSE(PixelsOf(Scale(), kGreen, CRect(0, 0, 300, plot.top)).empty());
    EXPECT_FALSE(PixelsOf(Scale(), kWhite, CRect(0, 0, 300, plot.top)).empty());
    const CRect names = InkBox(Scale(), 0xFFFF00, CRect(40, 0, 300, plot.top));
    EXPECT_LE(names.right, plot.right + 2) << "right-aligned with the frame";
}

TEST_F(LiveChartTest, GrowWidensToTakeInEverySampleAndRedraws) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(500);
    m_chart->SetScaleMode(CStripChartCtrl::scaleGrow);
    const Steps steps{{1.0, 4.0, 37.0, 2.0, -3.0}, {}};
    steps.PushInto(*m_chart);
    double lower = 0;
    double upper = 0;
    m_chart->GetLimits(lower, upper);
    EXPECT_EQ(lower, -20.0);
    EXPECT_EQ(upper, 40.0);
    // Exactly the chart that had those limits from the start.
    Fresh({300, 100}, [](CStripChartCtrl& chart) { chart.SetLimits(-20.0, 40.0, 1); });
    steps.PushInto(*m_fresh);
    ExpectSamePictures("grown limits");
    // Grow never narrows.
    for (int i = 0; i < 200; ++i) {
        m_chart->PushSample(0.0);
    }
    m_chart->GetLimits(lower, upper);
    EXPECT_EQ(upper, 40.0);
}

// The follow scale once started from the limits it was given and narrowed
// only after a whole plot width of steps, so the first samples were drawn
// against limits they never had (0...60 for a sensor reading 21...45). Until
// the plot has filled once it now fits what is in view; the given limits
// serve only while no finite sample has come.
TEST_F(LiveChartTest, FollowFitsTheFirstSamplesInView) {
    const struct {
        const char* name;
        std::vector<double> samples;
        double lower;
        double upper;
    } cases[] = {
        {"a sensor reading 21...45", {21.0, 45.0, 30.0}, 20.0, 50.0},
        {"pings of 0.03...0.08 ms", {0.03, 0.08, 0.05}, 0.02, 0.08},
        {"a peak among quieter samples", {100.0, 1.0, 1.02}, 0.0, 100.0},
        {"only gaps: the given limits", {kNaN, kNaN}, -10.0, 10.0},
        {"gaps then samples", {kNaN, 3.0, 4.0}, 3.0, 4.0},
    };
    for (const auto& c : cases) {
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetScaleMode(CStripChartCtrl::scaleFollow);
        for (double sample : c.samples) {
            m_chart->PushSample(sample);
        }
        double lower = 0;
        double upper = 0;
        m_chart->GetLimits(lower, upper);
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.name;
        // Drawn as a chart given those limits from the start draws it.
        Fresh({300, 100}, [&](CStripChartCtrl& chart) { chart.SetLimits(c.lower, c.upper, 1); });
        for (double sample : c.samples) {
            m_fresh->PushSample(sample);
        }
        ExpectSamePictures(c.name);
    }
}

TEST_F(LiveChartTest, FollowWidensAtOnceAndNarrowsAfterAPlotWidthOfQuietSteps) {
    CreateReferenceChart();
    m_chart->SetScaleMode(CStripChartCtrl::scaleFollow);
    double lower = 0;
    double upper = 0;
    // Once the plot has filled, the documented rule holds.
    const int filled = (Inspect().PlotRect().right - 2 - Inspect().PlotRect().left) / 4 + 1;
    for (int i = 0; i < filled; ++i) {
        m_chart->PushSample(1.0);
    }
    m_chart->PushSample(100.0);
    m_chart->GetLimits(lower, upper);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 100.0);
    // The peak stays in view while it is among the steps that fit; then a
    // whole plot width of quiet steps must pass before the limits narrow.
    const CRect plot = Inspect().PlotRect(); // the label margin of the wider limits
    const int fit = (plot.right - 2 - plot.left) / 4 + 1;
    int narrowedAfter = 0;
    for (int i = 1; i <= 300 && narrowedAfter == 0; ++i) {
        m_chart->PushSample(1.0 + 0.01 * (i % 3));
        m_chart->GetLimits(lower, upper);
        if (upper != 100.0) {
            narrowedAfter = i;
        }
    }
    EXPECT_EQ(narrowedAfter, (fit - 1) + fit);
    EXPECT_LE(lower, 1.0);
    EXPECT_GE(upper, 1.02);
    EXPECT_LT(upper - lower, 1.0);
}

TEST_F(LiveChartTest, AnEnvelopeKeepsAOneSampleSpike) {
    CreateReferenceChart();
    CSampleFeed feed;
    m_chart->AttachFeed(&feed); // 60 steps a second: a step every 17 ms
    for (int i = 0; i < 16'667; ++i) {
        feed.Push(i == 8000 ? 9.0 : 0.0);
    }
    m_headless->pump(); // the wake: the chart drains and starts its step clock
    m_headless->advance(17);
    EXPECT_EQ(m_chart->GetStepCount(), 1u);
    EXPECT_EQ(m_chart->GetSampleCount(), 16'667u);
    // The segment runs from 0.0 to the step's last value (0.0, row 43); the
    // stroke at its newest column covers 0.0 up to the spike's 9.0 (row 14).
    const auto& trace = Trace();
    for (int y = 14; y <= 43; ++y) {
        EXPECT_EQ(ColorAt(trace, 288, y), kWhite) << "row " << y;
    }
    EXPECT_NE(ColorAt(trace, 288, 13), kWhite);
    EXPECT_EQ(ColorAt(trace, 284, 43), kWhite);
    // A step with nothing in it is not made; the chart sleeps until the next push.
    m_headless->advance(100);
    EXPECT_EQ(m_chart->GetStepCount(), 1u);
    feed.Push(-2.0);
    m_headless->pump();
    m_headless->advance(17);
    EXPECT_EQ(m_chart->GetStepCount(), 2u);
    EXPECT_EQ(feed.GetRefusedCount(), 0u);
    m_chart->AttachFeed(nullptr);
}

TEST_F(LiveChartTest, FrozenViewScrollsBackAndResumesLive) {
    CreateReferenceChart();
    m_chart->SetHistoryLength(1000);
    const Steps steps{Wave(300), {}};
    steps.PushInto(*m_chart, 0, 200);
    m_chart->Freeze(TRUE);
    const quendrel::gfx::Bitmap still = Trace();
    steps.PushInto(*m_chart, 200, 300);
    EXPECT_EQ(CountDifferences(Trace(), still), 0) << "steps go on into the history, unseen";
    EXPECT_EQ(m_chart->GetStepCount(), 300u);

    const auto reference = [](CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetHistoryLength(1000);
    };
    m_chart->ScrollHistory(50); // from the view after step 200 back to the one after 150
    EXPECT_EQ(m_chart->GetScrollOffset(), 150);
    Fresh({300, 100}, reference);
    steps.PushInto(*m_fresh, 0, 150);
    ExpectSamePictures("scrolled back");
    m_chart->ScrollHistory(-10000); // forward, held at the newest
    EXPECT_EQ(m_chart->GetScrollOffset(), 0);
    m_chart->ScrollHistory(100000); // back, held at the oldest
    EXPECT_EQ(m_chart->GetScrollOffset(), 299);
    // The ends of the count saturate rather than overflow.
    m_chart->ScrollHistory(std::numeric_limits<long long>::min());
    EXPECT_EQ(m_chart->GetScrollOffset(), 0);
    m_chart->ScrollHistory(std::numeric_limits<long long>::max());
    EXPECT_EQ(m_chart->GetScrollOffset(), 299);

    m_chart->ScrollToLive();
    EXPECT_FALSE(m_chart->IsFrozen());
    Fresh({300, 100}, reference);
    steps.PushInto(*m_fresh);
    ExpectSamePictures("live again");
}

TEST_F(LiveChartTest, PictureAndHistoryRoundTripThroughTheirFiles) {
    CreateReferenceChart();
    m_chart->SetTraceName(0, "Volts");
    m_chart->AddTrace(kRed, "Amps, peak");
    const double rows[][2] = {{1.5, 0.1}, {kNaN, -2.25}, {1e-300, 3.0}};
    for (const auto& row : rows) {
        m_chart->PushSamples(row, 2);
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quendrel_chart_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    const std::string png = (dir / "chart.png").string();
    ASSERT_TRUE(m_chart->SaveImage(png.c_str()));
    const auto read = quendrel::gfx::read_png(png);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->width(), 300);
    ASSERT_EQ(read->height(), 100);
    int differences = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            differences += read->at(x, y) != (Scale().at(x, y) | Trace().at(x, y));
        }
    }
    EXPECT_EQ(differences, 0);

    const std::string csv = (dir / "history.csv").string();
    ASSERT_TRUE(m_chart->ExportHistory(csv.c_str()));
    EXPECT_EQ(ReadFile(csv), "Volts,\"Amps, peak\"\n"
                             "1.5,0.1\n"
                             ",-2.25\n"
                             "1e-300,3\n");

    // Steps that stood for several samples add _min and _max columns.
    CSampleFeed feed;
    m_chart->SetStepRate(60.0);
    m_chart->AttachFeed(&feed);
    for (double v : {4.0, -1.0, 2.0}) {
        feed.Push(v);
    }
    m_headless->pump();
    m_headless->advance(17);
    ASSERT_TRUE(m_chart->ExportHistory(csv.c_str()));
    EXPECT_EQ(ReadFile(csv), "Volts,Volts_min,Volts_max,\"Amps, peak\"\n"
                             "1.5,1.5,1.5,0.1\n"
                             ",,,-2.25\n"
                             "1e-300,1e-300,1e-300,3\n"
                             "2,-1,4,\n");
    m_chart->AttachFeed(nullptr);
    EXPECT_FALSE(m_chart->ExportHistory((dir / "no such dir" / "x.csv").string().c_str()));
    std::filesystem::remove_all(dir);
}

TEST_F(LiveChartTest, LabelsThatWouldOverrunLeaveThePlotOneStep) {
    CreateChart(*m_chart, {300, 100});
    for (int decimals : {1, 64}) {
        m_chart->SetLimits(decimals == 1 ? -1e300 : -10.0, decimals == 1 ? 1e300 : 10.0, decimals);
        EXPECT_EQ(Inspect().PlotRect(), CRect(286, 10, 290, 75)) << decimals;
        m_chart->PushSample(0.0);
        m_chart->PushSample(1e300);
        EXPECT_TRUE(PixelsOf(Trace(), kWhite, CRect(0, 0, 300, 11)).empty());
    }
}

namespace {

// Each step reaches the desktop as the plot's move and the few pixels drawn,
// and a desktop that keeps its own copy and applies only those ends with the
// window's picture, through steps one or several to a frame, a setting change
// and a resize.
TEST_F(LiveChartTest, ADesktopKeepingItsCopyFollowsStepsByTheirMoves) {
    m_headless->keep_shown_copies();
    CreateReferenceChart();
    const HWND top = m_host->GetSafeHwnd();
    const Steps steps{Wave(300), {}};
    int presentsWithMoves = 0;
    std::size_t next = 0;
    const auto step = [&](std::size_t count) {
        steps.PushInto(*m_chart, next, next + count);
        next += count;
        m_headless->pump();
        const quendrel::core::DamageRecord record = m_headless->last_damage_record(top);
        presentsWithMoves += record.moves().empty() ? 0 : 1;
        ASSERT_EQ(CountDifferences(m_headless->shown_copy(top), m_headless->snapshot(top)), 0)
            << "after " << next << " samples";
    };
    for (int i = 0; i < 40; ++i) {
        ASSERT_NO_FATAL_FAILURE(step(1 + i % 3));
    }
    m_chart->SetTraceColor(kGreen);
    ASSERT_NO_FATAL_FAILURE(step(1));
    m_chart->MoveWindow(10, 10, 256, 86);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NO_FATAL_FAILURE(step(1));
    }
    EXPECT_GT(presentsWithMoves, 40);
}

} // namespace
