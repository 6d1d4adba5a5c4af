#pragma once
// A chart on the headless backend, hosted by a plain top-level window, with
// access to its two images and its geometry.

#include "chart/strip_chart_state.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class CStripChartCtrlInspector {
public:
    explicit CStripChartCtrlInspector(const CStripChartCtrl& chart) : m_chart(chart) {}
    const quendrel::gfx::Bitmap* ScaleImage() const;
    const quendrel::gfx::Bitmap* TraceImage() const;
    CRect PlotRect() const { return m_chart.m_state->m_layout.plotRect; }
    int PlotWidth() const { return m_chart.m_state->m_layout.plotWidth; }
    COLORREF BackColor() const { return m_chart.m_state->m_backColor; }
    double Previous() const { return m_chart.m_state->m_traces.front().previous; }
    bool StepTimerRunning() const { return m_chart.m_state->m_stepTimerRunning; }
    double HistoryValue(int trace, std::uint64_t step) const {
        return m_chart.m_state->m_history.GetValue(trace, step);
    }
    std::size_t HistoryAllocatedSteps() const {
        return m_chart.m_state->m_history.GetAllocatedSteps();
    }
    CString ReadoutTimeText(const CStripChartCtrl::HitTestInfo& info) const {
        return m_chart.ReadoutTimeText(info);
    }
    CString SpanLabel() const { return m_chart.SpanLabel(); }
    std::size_t PyramidCapacity() const { return m_chart.m_state->m_pyramid.GetCapacity(); }

private:
    const CStripChartCtrl& m_chart;
};

// The colour of a pixel of a bitmap as COLORREF.
COLORREF ColorAt(const quendrel::gfx::Bitmap& image, int x, int y);

// Pixels of `color` within `area` of the image (clipped to the image).
std::vector<CPoint> PixelsOf(const quendrel::gfx::Bitmap& image, COLORREF color, CRect area);

// Pixels that differ between two images of the same size (every pixel when
// the sizes differ).
int CountDifferences(const quendrel::gfx::Bitmap& a, const quendrel::gfx::Bitmap& b);

// The bounding box of pixels of `color` within `area`; empty when there are none.
CRect InkBox(const quendrel::gfx::Bitmap& image, COLORREF color, CRect area);

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the host window and a chart whose client area is `client` in size.
    void CreateChart(CStripChartCtrl& chart, CSize client, CPoint at = {10, 10});
    // The 300 x 100 chart with limits -10...10 and one decimal.
    void CreateReferenceChart();

    CStripChartCtrlInspector Inspect() const { return CStripChartCtrlInspector(*m_chart); }
    const quendrel::gfx::Bitmap& Trace() const { return *Inspect().TraceImage(); }
    const quendrel::gfx::Bitmap& Scale() const { return *Inspect().ScaleImage(); }

    std::shared_ptr<quendrel::backend::HeadlessBackend> m_headless;
    std::optional<CPlatform> m_platform;
    std::unique_ptr<CWnd> m_host;
    std::unique_ptr<CStripChartCtrl> m_chart;
};
