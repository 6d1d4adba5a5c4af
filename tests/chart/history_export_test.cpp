// The history's export columns and its clearing: a chart that asks for no
// column writes the CSV it always wrote; the step column numbers steps since
// Create, the time column counts back from the newest step in seconds and is
// left out without an interval; a cleared history draws what comes next as a
// fresh chart does, while its counts go on.

#include "chart_fixture.h"

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A run of samples that crosses the limits, turns sharply and has gaps.
std::vector<double> Wave(int count, double amplitude) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        samples.push_back(i % 23 == 5 ? kNaN : amplitude * std::sin(i * 0.41) + (i % 3));
    }
    return samples;
}

class HistoryExportTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        m_file = std::filesystem::temp_directory_path() /
                 ("quendrel_history_export_" + std::to_string(::getpid()) + ".csv");
    }
    void TearDown() override {
        std::filesystem::remove(m_file);
        ChartTest::TearDown();
    }

    std::string Export(const CStripChartCtrl& chart) {
        EXPECT_TRUE(chart.ExportHistory(m_file.string().c_str()));
        return ReadFile(m_file);
    }

    // One step of both traces for each pair of samples.
    void PushBoth(CStripChartCtrl& chart, const std::vector<double>& first,
                  const std::vector<double>& second) {
        for (std::size_t i = 0; i < first.size(); ++i) {
            const double row[] = {first[i], second[i]};
            chart.PushSamples(row, 2);
        }
    }

    std::filesystem::path m_file;
};

// Restores the locale a test changed.
class NumericLocale {
public:
    explicit NumericLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, name);
    }
    ~NumericLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

private:
    std::string m_before;
};

} // namespace

TEST_F(HistoryExportTest, ColumnsBeforeTheTraces) {
    // A locale whose decimal mark is a comma, where the system has one: the
    // numbers keep their point.
    const NumericLocale german("de_DE.UTF-8");
    // A history of three steps, given five: the rows are steps 2, 3 and 4.
    const char* const traces = "Volts,\"Amps, peak\"\n";
    const char* const values[] = {"1.5,0.1\n", ",-2.25\n", "1e-300,3\n"};
    const struct {
        const char* name;
        UINT columns;
        double interval;                                 // 0: none set
        std::vector<std::string> leading;                // the header's, then each row's
        std::optional<double> newestTime = std::nullopt; // SetNewestStepTime after the pushes
    } cases[] = {
        {"none: the CSV of a chart that never asked", 0, 0.0, {}},
        {"none, with an interval: still the same bytes", 0, 0.1, {}},
        {"step: numbers since Create, not rows",
         CStripChartCtrl::exportStep,
         0.0,
         {"step,", "2,", "3,", "4,"}},
        {"time: seconds back from the newest step",
         CStripChartCtrl::exportTime,
         0.1,
         {"time_s,", "-0.2,", "-0.1,", "0,"}},
        {"time in the shortest exact form",
         CStripChartCtrl::exportTime,
         1.0 / 3.0,
         {"time_s,", "-0.6666666666666666,", "-0.3333333333333333,", "0,"}},
        {"step and time, always in that order",
         CStripChartCtrl::exportTime | CStripChartCtrl::exportStep,
         0.25,
         {"step,time_s,", "2,-0.5,", "3,-0.25,", "4,0,"}},
        {"time of day once the newest step's is known, to the millisecond in UTC",
         CStripChartCtrl::exportStep | CStripChartCtrl::exportTime,
         0.25,
         {"step,time_utc,", "2,2026-12-25T14:03:19.625Z,", "3,2026-12-25T14:03:19.875Z,",
          "4,2026-12-25T14:03:20.125Z,"},
         1798207400.125},
        {"time without an interval: left out", CStripChartCtrl::exportTime, 0.0, {}},
        {"both without an interval: the step alone",
         CStripChartCtrl::exportStep | CStripChartCtrl::exportTime,
         0.0,
         {"step,", "2,", "3,", "4,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_chart = std::make_unique<CStripChartCtrl>();
        CreateReferenceChart();
        m_chart->SetTraceName(0, "Volts");
        m_chart->AddTrace(kGreen, "Amps, peak");
        m_chart->SetHistoryLength(3);
        m_chart->SetStepInterval(c.interval);
        m_chart->SetExportColumns(c.columns);
        const double rows[][2] = {{7.0, 7.0}, {8.0, 8.0}, {1.5, 0.1}, {kNaN, -2.25}, {1e-300, 3.0}};
        for (const auto& row : rows) {
            m_chart->PushSamples(row, 2);
        }
        if (c.newestTime) {
            m_chart->SetNewestStepTime(*c.newestTime);
        }
        std::string expected;
        for (std::size_t line = 0; line < 4; ++line) {
            expected += c.leading.empty() ? "" : c.leading[line];
            expected += line == 0 ? traces : values[line - 1];
        }
        EXPECT_EQ(Export(*m_chart), expected);
    }
}

TEST_F(HistoryExportTest, AnEmptyHistoryWritesTheHeaderAlone) {
    CreateReferenceChart();
    m_chart->SetStepInterval(0.5);
    m_chart->SetExportColumns(0xFFFF); // bits beyond the columns are ignored
    EXPECT_EQ(m_chart->GetExportColumns(),
              UINT{CStripChartCtrl::exportStep | CStripChartCtrl::exportTime});
    EXPECT_EQ(Export(*m_chart), "step,time_s,Trace 1\n");
}

TEST_F(HistoryExportTest, ClearedHistoryDrawsWhatComesNextAsAFreshChart) {
    // Everything the data chose is forgotten: limits grown by the samples,
    // each trace's last value, a frozen view scrolled back.
    const auto configure = [](CStripChartCtrl& chart) {
        chart.SetLimits(-10.0, 10.0, 1);
        chart.AddTrace(kGreen, "Second");
        chart.ShowLegend(TRUE);
        // The newest values beside the names: a cleared history has none.
        chart.ShowLegendValues(TRUE);
        chart.SetScaleMode(CStripChartCtrl::scaleGrow);
        chart.SetHistoryLength(500);
    };
    CreateChart(*m_chart, {300, 120});
    configure(*m_chart);
    PushBoth(*m_chart, Wave(200, 40.0), Wave(200, 3.0));
    m_chart->Freeze(TRUE);
    m_chart->ScrollHistory(30);
    double lower = 0.0, upper = 0.0;
    m_chart->GetLimits(lower, upper);
    ASSERT_LT(lower, -10.0) << "the samples grew the limits";

    m_chart->ClearHistory();
    EXPECT_FALSE(m_chart->IsFrozen());
    EXPECT_EQ(m_chart->GetScrollOffset(), 0);
    EXPECT_EQ(m_chart->GetHistoryCount(), 0u);
    m_chart->GetLimits(lower, upper);
    EXPECT_EQ(lower, -10.0);
    EXPECT_EQ(upper, 10.0);

    CStripChartCtrl fresh;
    CreateChart(fresh, {300, 120}, {1000, 10});
    configure(fresh);
    const CStripChartCtrlInspector freshImages(fresh);
    const auto expectSamePictures = [&](const char* when) {
        EXPECT_EQ(Inspect().PlotRect(), freshImages.PlotRect()) << when;
        EXPECT_EQ(CountDifferences(Scale(), *freshImages.ScaleImage()), 0) << when;
        EXPECT_EQ(CountDifferences(Trace(), *freshImages.TraceImage()), 0) << when;
    };
    expectSamePictures("just cleared");
    // A trace added after the clear starts as one added before any step.
    m_chart->AddTrace(kBlue, "Third");
    fresh.AddTrace(kBlue, "Third");
    for (CStripChartCtrl* chart : {m_chart.get(), &fresh}) {
        const std::vector<double> first = Wave(40, 7.0), second = Wave(40, 6.0);
        for (std::size_t i = 0; i < first.size(); ++i) {
            const double row[] = {first[i], second[i], first[i] / 2.0 + 3.0};
            chart->PushSamples(row, 3);
        }
    }
    expectSamePictures("after the same pushes");
    // Drawn again from the history, at a new size, it holds nothing from before.
    m_chart->MoveWindow(10, 10, 406, 156);
    fresh.MoveWindow(1000, 10, 406, 156);
    expectSamePictures("drawn again from the history");
}

TEST_F(HistoryExportTest, ClearingKeepsCountingSteps) {
    CreateReferenceChart();
    m_chart->SetExportColumns(CStripChartCtrl::exportStep);
    for (double v : {1.0, 2.0, 3.0}) {
        m_chart->PushSample(v);
    }
    m_chart->ClearHistory();
    EXPECT_EQ(m_chart->GetStepCount(), 3u);
    EXPECT_EQ(m_chart->GetSampleCount(), 3u);
    EXPECT_EQ(Export(*m_chart), "step,Trace 1\n");
    EXPECT_EQ(m_chart->PushSample(4.0), 0.0) << "as before the first step";
    EXPECT_EQ(m_chart->PushSample(5.0), 4.0);
    EXPECT_EQ(m_chart->GetStepCount(), 5u);
    EXPECT_EQ(m_chart->GetSampleCount(), 5u);
    EXPECT_EQ(Export(*m_chart), "step,Trace 1\n3,4\n4,5\n");
}

TEST_F(HistoryExportTest, RowsAFeedHoldsWhenClearedMakeTheNextStep) {
    CreateReferenceChart();
    CSampleFeed feed;
    m_chart->SetStepRate(60.0);
    m_chart->AttachFeed(&feed);
    feed.Push(1.0);
    m_headless->pump();
    m_headless->advance(17);
    m_headless->advance(17); // a tick with nothing: the clock stops
    ASSERT_EQ(m_chart->GetStepCount(), 1u);
    // Gathered for the step being made, and still waiting in the feed.
    feed.Push(4.0);
    m_headless->pump();
    feed.Push(-2.0);
    m_chart->ClearHistory();
    m_headless->pump();
    m_headless->advance(17);
    EXPECT_EQ(m_chart->GetHistoryCount(), 1u);
    EXPECT_EQ(m_chart->GetSampleCount() + feed.GetRefusedCount(), 3u);
    EXPECT_EQ(Export(*m_chart), "Trace 1,Trace 1_min,Trace 1_max\n-2,-2,4\n");
    m_chart->AttachFeed(nullptr);
}
