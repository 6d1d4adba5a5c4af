/*
 * Sets up a headless host window with a row of identically configured charts for benchmarks to
 * drive. The constructor creates platform, host and charts in that order, then works out the plot
 * geometry and the sample run once, ahead of any timed loop. From then on next_sample supplies
 * values and row_of maps one to a pixel row with the stored geometry.
 */
#include "bench/chart/bench_chart.h"

#include "chart/chart_model.h"
#include "platform/win/window_system.h"

#include <random>

namespace chart_bench {

namespace {

constexpr double kLower = -10.0;
constexpr double kUpper = 10.0;
constexpr int kDecimals = 1;
// The two sunken edges take three pixels on each side.
constexpr int kEdges = 6;
constexpr int kHostMargin = 20;

} // namespace

BenchChart::BenchChart(CSize client, int charts) {
    m_headless = std::make_shared<quendrel::backend::HeadlessBackend>(CSize(4096, 2160));
    m_platform = std::make_unique<CPlatform>(0, nullptr, m_headless);
    // A client width of 339 gives a pitch of 339 + 6 + 20 = 365, so one chart needs a host 385
    // wide and two need 750.
    const int pitch = client.cx + kEdges + kHostMargin;
    m_window = CSize(kHostMargin + charts * pitch, client.cy + 2 * kHostMargin);
    m_host = std::make_unique<CWnd>();
    m_host->CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0, m_window.cx,
                     m_window.cy, nullptr, nullptr);
    for (int i = 0; i < charts; ++i) {
        auto chart = std::make_unique<CStripChartCtrl>();
        const int left = kHostMargin + i * pitch;
        const CRect rect(left, kHostMargin, left + client.cx + kEdges,
                         kHostMargin + client.cy + kEdges);
        chart->Create(WS_CHILD | WS_VISIBLE, rect, m_host.get(), static_cast<UINT>(i + 1));
        chart->SetLimits(kLower, kUpper, kDecimals);
        chart->SetVerticalTitle("Volts");
        chart->SetHorizontalTitle("Samples");
        chart->SetBackColor(0x400000);
        chart->SetScaleColor(0xFFC0C0);
        chart->SetTraceColor(0xFFFFFF);
        m_charts.push_back(std::move(chart));
    }
    m_headless->pump();

    CRect got;
    // All charts share one size and one set of limits, so the first stands for the rest; at least
    // one must exist.
    m_charts.front()->GetClientRect(&got);
    const chart_model::Layout layout = chart_model::ComputeLayout(got, kUpper - kLower);
    m_plot = layout.plotRect;
    m_plot.left = chart_model::MarginPlotLeft(got.left, kUpper, kLower, kDecimals);
    m_pixelsPerUnit = layout.pixelsPerUnit;

    // The fixed seed makes the run repeatable; a draw of 0 gives -5 and 32767 gives +5.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> draw(0, 32767);
    for (int i = 0; i < 4096; ++i) {
        m_samples.push_back(-5.0 + draw(random) * (10.0 / 32767.0));
    }
}

BenchChart::~BenchChart() {
    // Charts go before the host that is their parent, and the platform outlasts both.
    m_charts.clear();
    m_host.reset();
    m_platform.reset();
}

double BenchChart::next_sample() {
    const double sample = m_samples[m_next];
    m_next = (m_next + 1) % m_samples.size();
    return sample;
}

int BenchChart::row_of(double sample) const {
    return chart_model::RowOfValue(sample, m_plot.bottom, kLower, m_pixelsPerUnit).value_or(0);
}

} // namespace chart_bench
