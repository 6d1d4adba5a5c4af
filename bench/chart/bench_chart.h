#pragma once
// A chart hosted by a plain top-level window on the headless backend, set up
// as the demonstration sets up its chart, for the benchmarks to drive.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"

#include <memory>
#include <vector>

namespace chart_bench {

class BenchChart {
public:
    // `client` is the size of each chart's client area; the charts stand side
    // by side in the one host.
    explicit BenchChart(CSize client, int charts = 1);
    ~BenchChart();
    BenchChart(const BenchChart&) = delete;
    BenchChart& operator=(const BenchChart&) = delete;

    CStripChartCtrl& chart(int i = 0) { return *m_charts[static_cast<std::size_t>(i)]; }
    quendrel::backend::HeadlessBackend& headless() { return *m_headless; }
    // The plot area as the chart lays it out with these settings.
    CRect plot() const { return m_plot; }
    // The size of the host's image that the paint copies into.
    CSize window() const { return m_window; }

    // The next of a fixed run of samples spread over -5...+5, as the demonstration feeds.
    double next_sample();
    // The row of a sample with these settings.
    int row_of(double sample) const;

private:
    std::shared_ptr<quendrel::backend::HeadlessBackend> m_headless;
    std::unique_ptr<CPlatform> m_platform;
    std::unique_ptr<CWnd> m_host;
    std::vector<std::unique_ptr<CStripChartCtrl>> m_charts;
    CRect m_plot;
    CSize m_window;
    double m_pixelsPerUnit = 0;
    std::vector<double> m_samples;
    std::size_t m_next = 0;
};

} // namespace chart_bench
