// The chart's calls made from a thread other than its window's: with the
// checks built in each stops the program naming the call; otherwise each does
// nothing and returns its failure value. Label "threads".

#include "chart_fixture.h"
#include "platform/core/last_error.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

struct ChartCall {
    const char* name;
    // Runs on the worker; true when it returned its failure value (or, for a
    // setter, simply returned).
    std::function<bool(CStripChartCtrl&)> failed;
};

void PrintTo(const ChartCall& call, std::ostream* out) {
    *out << call.name;
}

const ChartCall kChartCalls[] = {
    {"PushSample", [](CStripChartCtrl& c) { return std::isnan(c.PushSample(3.0)); }},
    {"PushSamples",
     [](CStripChartCtrl& c) {
         const double row[] = {1.0};
         c.PushSamples(row, 1);
         return true;
     }},
    {"SetLimits",
     [](CStripChartCtrl& c) {
         c.SetLimits(0.0, 1.0, 2);
         return true;
     }},
    {"SetTraceColor",
     [](CStripChartCtrl& c) {
         c.SetTraceColor(RGB(1, 2, 3));
         return true;
     }},
    {"AddTrace", [](CStripChartCtrl& c) { return c.AddTrace(RGB(1, 2, 3), "worker") == -1; }},
    {"ClearHistory",
     [](CStripChartCtrl& c) {
         c.ClearHistory();
         return true;
     }},
    {"SetExportColumns",
     [](CStripChartCtrl& c) {
         c.SetExportColumns(CStripChartCtrl::exportStep);
         return c.GetExportColumns() == 0;
     }},
    // A regular file the call could write, so that only the thread rule refuses it.
    {"SaveImage",
     [](CStripChartCtrl& c) {
         const std::string path = ::testing::TempDir() + "thread_rule.png";
         return c.SaveImage(path.c_str()) == FALSE;
     }},
};

} // namespace

class ChartOffItsThread : public ChartTest, public ::testing::WithParamInterface<ChartCall> {
protected:
    // The call's result and the worker's last error.
    std::pair<bool, DWORD> OnWorker(const ChartCall& call) {
        std::pair<bool, DWORD> outcome{};
        std::thread worker([&] {
            SetLastError(ERROR_SUCCESS);
            outcome.first = call.failed(*m_chart);
            outcome.second = GetLastError();
        });
        worker.join();
        return outcome;
    }
};

#if defined(QUENDREL_CHECKS)

TEST_P(ChartOffItsThread, StopsNamingTheCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CreateReferenceChart();
    const ChartCall& call = GetParam();
    EXPECT_DEATH(OnWorker(call),
                 std::string("CStripChartCtrl::") + call.name + " called from thread");
}

#else

TEST_P(ChartOffItsThread, DoesNothingAndFails) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    const quendrel::gfx::Bitmap traceBefore = Trace();
    const quendrel::gfx::Bitmap scaleBefore = Scale();
    const auto [failed, error] = OnWorker(GetParam());
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, ERROR_INVALID_THREAD_ID);
    EXPECT_EQ(CountDifferences(Trace(), traceBefore), 0);
    EXPECT_EQ(CountDifferences(Scale(), scaleBefore), 0);
    EXPECT_EQ(m_chart->GetTraceCount(), 1);
    EXPECT_EQ(m_chart->GetStepCount(), 1u);
    double lower = 0, upper = 0;
    m_chart->GetLimits(lower, upper);
    EXPECT_EQ(lower, -10.0);
    EXPECT_EQ(upper, 10.0);
}

#endif

INSTANTIATE_TEST_SUITE_P(Calls, ChartOffItsThread, ::testing::ValuesIn(kChartCalls),
                         [](const auto& info) { return std::string(info.param.name); });
