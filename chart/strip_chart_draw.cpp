// The chart's drawing: its two images, the scale (frame, grid, labels, legend,
// titles), the trace of each step, the trace drawn again from the history, and
// the paint that composes the images on the screen. Everything here reads the
// layout and never changes it.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/window/afx_window_dc.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kAxisFontHeight = 14;
constexpr int kAxisFontWeight = 300;
constexpr int kUpwardEscapement = 900;
constexpr int kLabelGap = 4;
// The legend: its line's top, each trace's colour swatch and the gaps around it.
constexpr int kLegendTop = 5;
constexpr int kSwatchWidth = 12;
constexpr int kSwatchGap = 4;
constexpr int kLegendEntryGap = 10;

void CreateAxisFont(CFont& font, int escapement) {
    font.CreateFont(kAxisFontHeight, 0, escapement, 0, kAxisFontWeight, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_SWISS | DEFAULT_PITCH, "Arial");
}

int Midpoint(int a, int b) {
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

} // namespace

// --- Images ---------------------------------------------------------------------------------

void CStripChartCtrl::CreateImage(CDC& reference, CDC& image, CBitmap& bitmap, CBitmap*& previous) {
    image.Attach(::CreateCompatibleDC(reference.GetSafeHdc()));
    bitmap.Attach(::CreateCompatibleBitmap(reference.GetSafeHdc(), m_layout.clientWidth,
                                           m_layout.clientHeight));
    previous = image.SelectObject(&bitmap);
}

void CStripChartCtrl::DeleteImage(CDC& image, CBitmap& bitmap, CBitmap*& previous) {
    if (previous) {
        image.SelectObject(previous);
        previous = nullptr;
    }
    bitmap.DeleteObject();
    image.DeleteDC();
}

void CStripChartCtrl::EnsureImage(CDC& image, CBitmap& bitmap, CBitmap*& previous) {
    if (image.GetSafeHdc()) {
        return;
    }
    CClientDC reference(this);
    CreateImage(reference, image, bitmap, previous);
    m_imageSize = CSize(m_layout.clientWidth, m_layout.clientHeight);
}

void CStripChartCtrl::DeleteImages() {
    DeleteImage(m_traceDC, m_traceBitmap, m_oldTraceBitmap);
    DeleteImage(m_scaleDC, m_scaleBitmap, m_oldScaleBitmap);
}

void CStripChartCtrl::RebuildDisplay(bool redrawTrace) {
    // The scale is drawn for the chart's window; without one there is nothing to draw on.
    if (!GetSafeHwnd()) {
        return;
    }
    // The scale image is made and drawn before the trace image is made, as
    // the first rebuild always did.
    EnsureImage(m_scaleDC, m_scaleBitmap, m_oldScaleBitmap);
    DrawScale();
    EnsureImage(m_traceDC, m_traceBitmap, m_oldTraceBitmap);
    if (redrawTrace) {
        RedrawTraceFromHistory();
    } else {
        ClearTrace();
    }
    InvalidateRect(&m_layout.clientRect, TRUE);
}

// --- The scale image ---------------------------------------------------------------------------

void CStripChartCtrl::DrawScale() {
    m_scaleDC.SetBkColor(m_backColor);
    m_scaleDC.FillRect(&m_layout.clientRect, &m_backBrush);
    DrawFrameAndGrid();
    DrawLabels();
    if (m_showLegend) {
        DrawLegend();
    }
    DrawVerticalTitle();
}

void CStripChartCtrl::DrawFrameAndGrid() {
    const CRect& plot = m_layout.plotRect;
    // The frame's right side is column R + 1 and its bottom side row B + 1.
    CPen scalePen(PS_SOLID, 0, m_scaleColor);
    CPen* previousPen = m_scaleDC.SelectObject(&scalePen);
    m_scaleDC.MoveTo(plot.left, plot.top);
    m_scaleDC.LineTo(plot.right + 1, plot.top);
    m_scaleDC.LineTo(plot.right + 1, plot.bottom + 1);
    m_scaleDC.LineTo(plot.left, plot.bottom + 1);
    m_scaleDC.LineTo(plot.left, plot.top);
    m_scaleDC.SelectObject(previousPen);

    const chart_model::Grid grid = chart_model::ComputeGrid(plot);
    for (long long x = grid.firstColumn; x < grid.endColumn; x += grid.spacing) {
        for (int row : grid.rows) {
            m_scaleDC.SetPixel(static_cast<int>(x), row, m_scaleColor);
        }
    }
}

void CStripChartCtrl::DrawLabels() {
    const CRect& plot = m_layout.plotRect;
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CFont* previousFont = m_scaleDC.SelectObject(&axisFont);
    m_scaleDC.SetTextColor(m_scaleColor);
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_TOP);
    m_scaleDC.TextOut(plot.left - kLabelGap, plot.top,
                      chart_model::LimitLabel(m_upperLimit, m_decimals));
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_BASELINE);
    m_scaleDC.TextOut(plot.left - kLabelGap, plot.bottom,
                      chart_model::LimitLabel(m_lowerLimit, m_decimals));
    m_scaleDC.SetTextAlign(TA_LEFT | TA_TOP);
    m_scaleDC.TextOut(plot.left, plot.bottom + kLabelGap, chart_model::StartLabel());
    const int steps = chart_model::StepsAcross(m_layout.plotWidth, m_stepPixels);
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_TOP);
    m_scaleDC.TextOut(plot.right, plot.bottom + kLabelGap,
                      m_stepInterval > 0.0
                          ? chart_model::TimeSpanLabel(steps, m_stepInterval)
                          : chart_model::SampleCountLabel(m_layout.plotWidth, m_stepPixels));
    m_scaleDC.SetTextAlign(TA_CENTER | TA_TOP);
    m_scaleDC.TextOut(Midpoint(plot.left, plot.right), plot.bottom + kLabelGap, m_horizontalTitle);
    m_scaleDC.SelectObject(previousFont);
}

void CStripChartCtrl::DrawLegend() {
    // Right-aligned with the frame, last trace rightmost: each entry is a
    // swatch in the trace's colour and the trace's name in the scale colour.
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CFont* previousFont = m_scaleDC.SelectObject(&axisFont);
    m_scaleDC.SetTextColor(m_scaleColor);
    m_scaleDC.SetTextAlign(TA_LEFT | TA_TOP);
    long long right = static_cast<long long>(m_layout.plotRect.right) + 1;
    const int swatchRow = kLegendTop + m_legendHeight / 2;
    for (int t = GetTraceCount() - 1; t >= 0 && right > m_layout.clientRect.left; --t) {
        const CString name = GetTraceName(t);
        const long long textLeft = right - m_scaleDC.GetTextExtent(name).cx;
        m_scaleDC.TextOut(static_cast<int>(textLeft), kLegendTop, name);
        const long long swatchRight = textLeft - kSwatchGap;
        CPen* previousPen = m_scaleDC.SelectObject(m_traces[static_cast<std::size_t>(t)].pen.get());
        m_scaleDC.MoveTo(static_cast<int>(swatchRight - kSwatchWidth), swatchRow);
        m_scaleDC.LineTo(static_cast<int>(swatchRight), swatchRow);
        m_scaleDC.SelectObject(previousPen);
        right = swatchRight - kSwatchWidth - kLegendEntryGap;
    }
    m_scaleDC.SelectObject(previousFont);
}

void CStripChartCtrl::DrawVerticalTitle() {
    const CRect& plot = m_layout.plotRect;
    CFont verticalFont;
    CreateAxisFont(verticalFont, kUpwardEscapement);
    CFont* previousFont = m_scaleDC.SelectObject(&verticalFont);
    m_scaleDC.SetTextColor(m_scaleColor);
    m_scaleDC.SetTextAlign(TA_CENTER | TA_BASELINE);
    m_scaleDC.TextOut(Midpoint(m_layout.clientRect.left, plot.left),
                      Midpoint(plot.top, plot.bottom), m_verticalTitle);
    m_scaleDC.SelectObject(previousFont);
}

void CStripChartCtrl::MeasureLegend() {
    if (!GetSafeHwnd()) {
        return;
    }
    // One line of the label font.
    CClientDC reference(this);
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CFont* previousFont = reference.SelectObject(&axisFont);
    TEXTMETRICA metrics{};
    reference.GetTextMetrics(&metrics);
    reference.SelectObject(previousFont);
    m_legendHeight = std::max(1, static_cast<int>(metrics.tmHeight));
}

// --- The trace image ----------------------------------------------------------------------------

std::optional<int> CStripChartCtrl::RowOf(double value) const {
    return chart_model::RowOfValue(value, m_layout.plotRect.bottom, m_lowerLimit,
                                   m_layout.pixelsPerUnit);
}

void CStripChartCtrl::ClearTrace() {
    m_traceDC.SetBkColor(m_backColor);
    m_traceDC.FillRect(&m_layout.clientRect, &m_backBrush);
}

void CStripChartCtrl::ScrollTrace() {
    const CRect& plot = m_layout.plotRect;
    // Rows T + 1 to B move left by one step; then the strip that opened is cleared.
    m_traceDC.BitBlt(plot.left, plot.top + 1, m_layout.plotWidth, m_layout.plotHeight, &m_traceDC,
                     plot.left + m_stepPixels, plot.top + 1, SRCCOPY);
    const CRect opened(plot.right - m_stepPixels, plot.top, plot.right, plot.bottom);
    m_traceDC.FillRect(&opened, &m_backBrush);
}

void CStripChartCtrl::DrawStep(CDC& dc, std::uint64_t step, int shift, bool live, bool cleanUp) {
    const bool envelope = m_history.GetSamples(step) > 1;
    for (int t = 0; t < GetTraceCount(); ++t) {
        double previous = chart_model::kFirstSegmentStart;
        if (live) {
            previous = m_traces[static_cast<std::size_t>(t)].previous;
        } else if (step > 0 && m_history.Holds(step - 1)) {
            previous = m_history.GetValue(t, step - 1);
        }
        std::optional<int> low;
        std::optional<int> high;
        if (envelope) {
            low = RowOf(m_history.GetMin(t, step));
            high = RowOf(m_history.GetMax(t, step));
        }
        DrawSegment(dc, *m_traces[static_cast<std::size_t>(t)].pen, RowOf(previous),
                    RowOf(m_history.GetValue(t, step)), low, high, shift, cleanUp);
    }
}

void CStripChartCtrl::DrawSegment(CDC& dc, CPen& pen, std::optional<int> yPrev,
                                  std::optional<int> yCur, std::optional<int> yLow,
                                  std::optional<int> yHigh, int shift, bool cleanUp) {
    const CRect& plot = m_layout.plotRect;
    const int T = plot.top;
    const int B = plot.bottom;
    const chart_model::StepGeometry steps = Steps();
    const int oldX = steps.SegmentStart(shift);
    const int newX = steps.SegmentEnd(shift);
    CPen* previousPen = dc.SelectObject(&pen);
    // A sample without a row (NaN) leaves a gap: no segment touches it.
    if (yPrev && yCur) {
        dc.MoveTo(oldX, *yPrev);
        dc.LineTo(newX, *yCur);
    }
    // The envelope of a step that stood for several samples: a stroke from
    // its maximum's row to its minimum's, both ends drawn, held just outside
    // the client area so that its far end stays a plain number.
    std::optional<int> strokeTop;
    std::optional<int> strokeBottom;
    if (yLow && yHigh) {
        const int outerTop = m_layout.clientRect.top - 1;
        const int outerBottom = m_layout.clientRect.bottom + 1;
        strokeTop = std::clamp(std::min(*yLow, *yHigh), outerTop, outerBottom);
        strokeBottom = std::clamp(std::max(*yLow, *yHigh), outerTop, outerBottom);
        dc.MoveTo(newX, *strokeTop);
        dc.LineTo(newX, *strokeBottom + 1);
    }
    dc.SelectObject(previousPen);
    if (!cleanUp) {
        return;
    }
    // Remove whatever the step drew above the trace area (row T included)
    // and below it (row B kept).
    auto atOrAbove = [T](std::optional<int> y) { return y && *y <= T; };
    auto atOrBelow = [B](std::optional<int> y) { return y && *y >= B; };
    if (atOrAbove(yPrev) || atOrAbove(yCur) || atOrAbove(strokeTop)) {
        const CRect above(oldX, m_layout.clientRect.top, newX + 1, T + 1);
        dc.FillRect(&above, &m_backBrush);
    }
    if (atOrBelow(yPrev) || atOrBelow(yCur) || atOrBelow(strokeBottom)) {
        const CRect below(oldX, B + 1, newX + 1, m_layout.clientRect.bottom + 1);
        dc.FillRect(&below, &m_backBrush);
    }
}

void CStripChartCtrl::RedrawTraceFromHistory() {
    ClearTrace();
    const std::uint64_t end = ViewEnd();
    const std::uint64_t visible = std::min<std::uint64_t>(end, VisibleSteps());
    const std::uint64_t first = std::max(m_history.GetFirst(), end - visible);
    if (first >= end) {
        return;
    }
    // Every segment straight at the place it has scrolled to, then cut to the
    // kept rows and the plot's left edge (see chart_model::StepGeometry).
    const chart_model::StepGeometry steps = Steps();
    for (std::uint64_t s = first; s < end; ++s) {
        DrawStep(m_traceDC, s, steps.ShiftOf(end - 1 - s), false, false);
    }
    const CRect& client = m_layout.clientRect;
    const CRect& plot = m_layout.plotRect;
    const CRect above(client.left, client.top, client.right, steps.KeptTop());
    const CRect below(client.left, steps.KeptBottom() + 1, client.right, client.bottom + 1);
    const CRect left(client.left, client.top, plot.left, client.bottom + 1);
    m_traceDC.FillRect(&above, &m_backBrush);
    m_traceDC.FillRect(&below, &m_backBrush);
    m_traceDC.FillRect(&left, &m_backBrush);
    if (steps.SegmentsStartLeftOfPlot()) {
        DrawLeftOfNarrowPlot(end);
    }
}

void CStripChartCtrl::DrawLeftOfNarrowPlot(std::uint64_t end) {
    // A plot narrower than a segment: every segment starts left of it, where
    // the scroll never reaches and nothing clears the trace area, so those
    // columns hold every segment ever drawn there, newest on top.
    CDC all;
    all.Attach(::CreateCompatibleDC(m_traceDC.GetSafeHdc()));
    CBitmap image;
    image.Attach(::CreateCompatibleBitmap(m_traceDC.GetSafeHdc(), m_layout.clientWidth,
                                          m_layout.clientHeight));
    CBitmap* previousBitmap = all.SelectObject(&image);
    if (all.GetSafeHdc() && image.GetSafeHandle()) {
        all.FillRect(&m_layout.clientRect, &m_backBrush);
        for (std::uint64_t s = m_history.GetFirst(); s < end; ++s) {
            DrawStep(all, s, 0, false, false);
        }
        const chart_model::StepGeometry steps = Steps();
        const int from = std::max(m_layout.clientRect.left, steps.SegmentStart(0));
        m_traceDC.BitBlt(from, steps.KeptTop(), steps.plotRect.left - from, m_layout.plotHeight,
                         &all, from, steps.KeptTop(), SRCCOPY);
    }
    all.SelectObject(previousBitmap);
    image.DeleteObject();
    all.DeleteDC();
}

void CStripChartCtrl::OnPaint() {
    CPaintDC dc(this);
    CDC composed;
    composed.Attach(::CreateCompatibleDC(dc.GetSafeHdc()));
    CBitmap image;
    image.Attach(
        ::CreateCompatibleBitmap(dc.GetSafeHdc(), m_layout.clientWidth, m_layout.clientHeight));
    CBitmap* previousBitmap = composed.SelectObject(&image);
    if (composed.GetSafeHdc()) {
        if (!m_scaleDC.GetSafeHdc()) {
            // Nothing drawn yet: the background, never memory nobody wrote.
            composed.FillRect(&m_layout.clientRect, &m_backBrush);
        }
        composed.BitBlt(0, 0, m_layout.clientWidth, m_layout.clientHeight, &m_scaleDC, 0, 0,
                        SRCCOPY);
        composed.BitBlt(0, 0, m_layout.clientWidth, m_layout.clientHeight, &m_traceDC, 0, 0,
                        SRCPAINT);
        dc.BitBlt(0, 0, m_layout.clientWidth, m_layout.clientHeight, &composed, 0, 0, SRCCOPY);
    }
    composed.SelectObject(previousBitmap);
    image.DeleteObject();
    composed.DeleteDC();
    if (m_trimAfterPaint) {
        // The first paint at a new size has let go of the last store of the
        // old size: the memory of the old images goes back to the system
        // rather than staying with the allocator for a size that may never
        // come back.
        m_trimAfterPaint = false;
        malloc_trim(0);
    }
}
