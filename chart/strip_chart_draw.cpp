// The chart's drawing: its two images, the scale (frame, grid, labels, legend,
// titles), the trace of each step, the trace drawn again from the history, and
// the paint that composes the images on the screen. Everything here reads the
// layout and never changes it.

#include "chart/axis_labels.h"
#include "chart/label_font.h"
#include "chart/strip_chart_state.h"
#include "chart/time_ticks.h"
#include "platform/afx/gdi/afx_select_object.h"
#include "platform/afx/window/afx_window_dc.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using chart_model::CreateAxisFont;
using chart_model::kAxisFontWeight;
using chart_model::kLegendEntryGap;
using chart_model::kLegendTop;
using chart_model::kSwatchGap;
using chart_model::kSwatchWidth;
constexpr int kUpwardEscapement = 900;
constexpr int kLabelGap = 4;

// The raised digits of a shared exponent: a smaller font lifted by this much
// (the label font has no superscript digits of its own).
constexpr int kExponentFontHeight = 10;
constexpr int kExponentRaise = 4;
// The tick marks of a time axis: rows under the frame.
constexpr int kTickMarkLength = 3;

int Midpoint(int a, int b) {
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

} // namespace

// --- Images ---------------------------------------------------------------------------------

bool CStripChartCtrl::EnsureImage(CMemoryImage& image) {
    if (image.IsReady()) {
        return true;
    }
    CClientDC reference(this);
    return image.Create(reference.GetSafeHdc(), m_state->m_layout.clientWidth,
                        m_state->m_layout.clientHeight) != FALSE;
}

void CStripChartCtrl::DeleteImages() {
    m_state->m_traceImage.Delete();
    m_state->m_scaleImage.Delete();
}

void CStripChartCtrl::RebuildDisplay(TraceOnRebuild trace) {
    // The scale is drawn for the chart's window; without one there is nothing to draw on.
    if (!GetSafeHwnd()) {
        return;
    }
    // The scale image is made and drawn before the trace image is made, as
    // the first rebuild always did.
    m_state->m_imagesFailed = !EnsureImage(m_state->m_scaleImage);
    if (!m_state->m_imagesFailed) {
        DrawScale();
        m_state->m_imagesFailed = !EnsureImage(m_state->m_traceImage);
    }
    if (m_state->m_imagesFailed) {
        // Too large to keep (or no memory left): the chart shows its
        // background, takes no steps, and makes its images at the next size.
        DeleteImages();
    } else if (trace == TraceOnRebuild::redrawFromHistory) {
        RedrawTraceFromHistory();
    } else {
        ClearTrace();
    }
    InvalidateRect(&m_state->m_layout.clientRect, TRUE);
}

// --- The scale image ---------------------------------------------------------------------------

void CStripChartCtrl::DrawScale() {
    CDC& scale = m_state->m_scaleImage.GetDC();
    scale.SetBkColor(m_state->m_backColor);
    scale.FillRect(&m_state->m_layout.clientRect, &m_state->m_backBrush);
    DrawFrameAndGrid();
    DrawLabels();
    if (m_state->m_showLegend) {
        DrawLegend();
    }
    DrawVerticalTitle();
}

void CStripChartCtrl::DrawFrameAndGrid() {
    CDC& scale = m_state->m_scaleImage.GetDC();
    const CRect& plot = m_state->m_layout.plotRect;
    // The frame's right side is column R + 1 and its bottom side row B + 1.
    CPen scalePen(PS_SOLID, 0, m_state->m_scaleColor);
    CSelectObjectGuard selectedPen(scale, &scalePen);
    scale.MoveTo(plot.left, plot.top);
    scale.LineTo(plot.right + 1, plot.top);
    scale.LineTo(plot.right + 1, plot.bottom + 1);
    scale.LineTo(plot.left, plot.bottom + 1);
    scale.LineTo(plot.left, plot.top);

    const chart_model::Grid grid = chart_model::ComputeGrid(plot);
    for (long long x = grid.firstColumn; x < grid.endColumn; x += grid.spacing) {
        for (int row : grid.rows) {
            scale.SetPixel(static_cast<int>(x), row, m_state->m_scaleColor);
        }
    }
}

void CStripChartCtrl::DrawLabels() {
    CDC& scale = m_state->m_scaleImage.GetDC();
    const CRect& plot = m_state->m_layout.plotRect;
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(scale, &axisFont);
    scale.SetTextColor(m_state->m_scaleColor);
    m_state->m_spanLabelZoom = m_state->m_zoom;
    if (UsesMeasuredMargin()) {
        DrawScaleLabels();
    } else {
        scale.SetTextAlign(TA_RIGHT | TA_TOP);
        scale.TextOut(plot.left - kLabelGap, plot.top,
                      chart_model::LimitLabel(m_state->m_upperLimit, m_state->m_decimals));
        scale.SetTextAlign(TA_RIGHT | TA_BASELINE);
        scale.TextOut(plot.left - kLabelGap, plot.bottom,
                      chart_model::LimitLabel(m_state->m_lowerLimit, m_state->m_decimals));
    }
    if (UsesTimeAxis()) {
        m_state->m_drawnTimeAxis.Empty();
        DrawTimeAxis();
        // The title on a line of its own under the time labels.
        scale.SetTextAlign(TA_CENTER | TA_TOP);
        scale.TextOut(Midpoint(plot.left, plot.right),
                      plot.bottom + kLabelGap + 1 + m_state->m_legendHeight,
                      m_state->m_horizontalTitle);
        return;
    }
    scale.SetTextAlign(TA_LEFT | TA_TOP);
    scale.TextOut(plot.left, plot.bottom + kLabelGap, chart_model::StartLabel());
    scale.SetTextAlign(TA_RIGHT | TA_TOP);
    scale.TextOut(plot.right, plot.bottom + kLabelGap, SpanLabel());
    scale.SetTextAlign(TA_CENTER | TA_TOP);
    scale.TextOut(Midpoint(plot.left, plot.right), plot.bottom + kLabelGap,
                  m_state->m_horizontalTitle);
}

CString CStripChartCtrl::SpanLabel() const {
    // Zoomed, a column stands for that many steps: the plot spans them all.
    const std::uint64_t zoom = m_state->m_zoom;
    const int steps = chart_model::StepsAcross(m_state->m_layout.plotWidth, m_state->m_stepPixels);
    if (m_state->m_stepInterval > 0.0) {
        return chart_model::TimeSpanLabel(steps,
                                          m_state->m_stepInterval * static_cast<double>(zoom));
    }
    if (zoom == 1) {
        return chart_model::SampleCountLabel(m_state->m_layout.plotWidth, m_state->m_stepPixels);
    }
    CString count;
    count.Format("%lld", static_cast<long long>(steps) * static_cast<long long>(zoom));
    return count;
}

void CStripChartCtrl::RefreshSpanLabel() {
    if (UsesTimeAxis() || !m_state->m_scaleImage.IsReady() ||
        m_state->m_spanLabelZoom == m_state->m_zoom) {
        return;
    }
    // The label shares its line with the title: the scale is drawn again.
    DrawScale();
    InvalidateRect(nullptr, TRUE);
}

void CStripChartCtrl::DrawLegend() {
    DrawLegendLine(m_state->m_scaleImage.GetDC());
}

void CStripChartCtrl::DrawLegendLine(CDC& scale) {
    // Right-aligned with the frame, last trace rightmost: each entry is a
    // swatch in the trace's colour and the trace's name in the scale colour,
    // with its newest value after it when asked for.
    if (m_state->m_legendWrap && m_state->m_legendLines > 1) {
        DrawWrappedLegend(scale);
        return;
    }
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(scale, &axisFont);
    scale.SetBkColor(m_state->m_backColor);
    scale.SetTextColor(m_state->m_scaleColor);
    scale.SetTextAlign(TA_LEFT | TA_TOP);
    if (m_state->m_legendValues) {
        // Written again in place: the line is cleared first.
        const CRect line(m_state->m_layout.clientRect.left, kLegendTop,
                         m_state->m_layout.clientRect.right, kLegendTop + m_state->m_legendHeight);
        scale.FillRect(&line, &m_state->m_backBrush);
        m_state->m_legendDrawnTick = ::GetTickCount();
    }
    long long right = static_cast<long long>(m_state->m_layout.plotRect.right) + 1;
    const int swatchRow = kLegendTop + m_state->m_legendHeight / 2;
    for (int t = GetTraceCount() - 1; t >= 0 && right > m_state->m_layout.clientRect.left; --t) {
        CString name = GetTraceName(t);
        if (m_state->m_legendValues) {
            const CString value = LegendValueText(t);
            if (!value.IsEmpty()) {
                name += " ";
                name += value;
            }
        }
        const long long textLeft = right - scale.GetTextExtent(name).cx;
        scale.TextOut(static_cast<int>(textLeft), kLegendTop, name);
        const long long swatchRight = textLeft - kSwatchGap;
        CSelectObjectGuard selectedPen(scale,
                                       m_state->m_traces[static_cast<std::size_t>(t)].pen.get());
        scale.MoveTo(static_cast<int>(swatchRight - kSwatchWidth), swatchRow);
        scale.LineTo(static_cast<int>(swatchRight), swatchRow);
        right = swatchRight - kSwatchWidth - kLegendEntryGap;
    }
}

void CStripChartCtrl::DrawVerticalTitle() {
    CDC& scale = m_state->m_scaleImage.GetDC();
    const CRect& plot = m_state->m_layout.plotRect;
    CFont verticalFont;
    CreateAxisFont(verticalFont, kUpwardEscapement);
    CSelectObjectGuard selectedFont(scale, &verticalFont);
    scale.SetTextColor(m_state->m_scaleColor);
    scale.SetTextAlign(TA_CENTER | TA_BASELINE);
    // With a measured margin the title has a column of its own at the left,
    // clear of the labels.
    const int column = UsesMeasuredMargin()
                           ? m_state->m_layout.clientRect.left + m_state->m_titleBaseline
                           : Midpoint(m_state->m_layout.clientRect.left, plot.left);
    scale.TextOut(column, Midpoint(plot.top, plot.bottom), m_state->m_verticalTitle);
}

TEXTMETRICA CStripChartCtrl::MeasureLabelLine(CDC& reference) {
    // The label font, selected into `reference`: one line of it is the
    // legend's height.
    TEXTMETRICA metrics{};
    reference.GetTextMetrics(&metrics);
    m_state->m_legendHeight = std::max(1, static_cast<int>(metrics.tmHeight));
    return metrics;
}

void CStripChartCtrl::MeasureLegend() {
    if (!GetSafeHwnd()) {
        return;
    }
    // One line of the label font.
    CClientDC reference(this);
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(reference, &axisFont);
    MeasureLabelLine(reference);
}

// --- Labels at any magnitude and the time axis ------------------------------------------------

namespace {

// The raised digits of a power of ten ("120", "-300").
CString ExponentDigits(int exponent) {
    return CString(std::to_string(exponent));
}

// The smaller face the exponent's digits are drawn in.
void CreateExponentFont(CFont& font) {
    font.CreateFont(kExponentFontHeight, 0, 0, 0, kAxisFontWeight, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_SWISS | DEFAULT_PITCH, "Arial");
}

int ExponentWidth(CDC& dc, int exponent) {
    CFont digitsFont;
    CreateExponentFont(digitsFont);
    const int base = dc.GetTextExtent(CString("\u00d710")).cx;
    CSelectObjectGuard selected(dc, &digitsFont);
    return base + dc.GetTextExtent(ExponentDigits(exponent)).cx;
}

// "×10" and the exponent's digits raised after it, ending at column `right`.
void DrawExponent(CDC& dc, int right, int top, int exponent) {
    const int width = ExponentWidth(dc, exponent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(right - width, top, CString("\u00d710"));
    CFont digitsFont;
    CreateExponentFont(digitsFont);
    CSelectObjectGuard selected(dc, &digitsFont);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(right, top - kExponentRaise, ExponentDigits(exponent));
}

bool Touch(int top, int bottom, int otherTop, int otherBottom) {
    return top <= otherBottom && otherTop <= bottom;
}

} // namespace

std::optional<int> CStripChartCtrl::MeasureLabelMargin() {
    if (!UsesMeasuredMargin() && !UsesTimeAxis()) {
        return std::nullopt;
    }
    CClientDC reference(this);
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(reference, &axisFont);
    const TEXTMETRICA metrics = MeasureLabelLine(reference);
    if (!UsesMeasuredMargin()) {
        return std::nullopt;
    }
    // The widest label drawn, the title's column left of it.
    const chart_model::AxisLabelTexts labels = ScaleLabelTexts();
    int widest = 0;
    for (std::size_t i = 0; i < labels.texts.size(); ++i) {
        if (m_state->m_gridLabels || i == 0 || i + 1 == labels.texts.size()) {
            widest = std::max(widest, reference.GetTextExtent(labels.texts[i]).cx);
        }
    }
    if (labels.notation == chart_model::LabelNotation::sharedExponent) {
        widest = std::max(widest, ExponentWidth(reference, labels.exponent));
    }
    int titleColumn = 0;
    if (!m_state->m_verticalTitle.IsEmpty()) {
        titleColumn = static_cast<int>(metrics.tmHeight) + 2;
    }
    m_state->m_titleBaseline = 1 + static_cast<int>(metrics.tmAscent);
    return titleColumn + widest + kLabelGap + 2;
}

void CStripChartCtrl::DrawScaleLabels() {
    CDC& scale = m_state->m_scaleImage.GetDC();
    const CRect& plot = m_state->m_layout.plotRect;
    TEXTMETRICA metrics{};
    scale.GetTextMetrics(&metrics);
    const int height = static_cast<int>(metrics.tmHeight);
    const int right = plot.left - kLabelGap;
    const chart_model::AxisLabelTexts labels = ScaleLabelTexts();
    scale.SetTextAlign(TA_RIGHT | TA_TOP);
    scale.TextOut(right, plot.top, labels.texts[4]);
    scale.SetTextAlign(TA_RIGHT | TA_BASELINE);
    scale.TextOut(right, plot.bottom, labels.texts[0]);
    if (m_state->m_gridLabels) {
        // Each dotted row's value centred on it, where it touches no other label.
        const int lowerTop = plot.bottom - static_cast<int>(metrics.tmAscent);
        int aboveBottom = plot.top + height; // the bottom of the label above
        const chart_model::Grid grid = chart_model::ComputeGrid(plot);
        scale.SetTextAlign(TA_RIGHT | TA_TOP);
        for (int i = 0; i < 3; ++i) {
            const int top = grid.rows[i] - height / 2;
            if (Touch(top, top + height, plot.top - 1, aboveBottom) ||
                Touch(top, top + height, lowerTop, plot.bottom + height)) {
                continue;
            }
            scale.TextOut(right, top, labels.texts[static_cast<std::size_t>(3 - i)]);
            aboveBottom = top + height;
        }
    }
    if (labels.notation == chart_model::LabelNotation::sharedExponent) {
        DrawExponent(scale, right, plot.bottom + kLabelGap + 1, labels.exponent);
    }
}

bool CStripChartCtrl::DrawTimeAxis() {
    if (!UsesTimeAxis() || !m_state->m_scaleImage.IsReady()) {
        return false;
    }
    CDC& scale = m_state->m_scaleImage.GetDC();
    CFont axisFont;
    CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(scale, &axisFont);
    const CRect& plot = m_state->m_layout.plotRect;
    const chart_model::StepGeometry steps = Steps();
    const ViewSpanInfo view = ViewSpan();
    const std::uint64_t appended = m_state->m_history.GetAppendedCount();
    const double interval = m_state->m_stepInterval;
    // The newest step in view is drawn at the newest step's place; the plot's
    // left edge lies that many steps' pixels back.
    chart_model::TimeAxisInput input;
    input.plotLeft = plot.left;
    input.plotRight = steps.SegmentEnd(0);
    const double columns =
        static_cast<double>(input.plotRight - input.plotLeft) / m_state->m_stepPixels;
    input.rightSeconds = -static_cast<double>(appended - view.end) * interval;
    input.leftSeconds =
        input.rightSeconds - columns * static_cast<double>(view.stepsPerColumn) * interval;
    input.live = view.end == appended;
    if (m_state->m_timeLabels == timeLabelsWallClock && m_state->m_newestWallClock) {
        const double newest = appended > 0 ? static_cast<double>(appended - 1) : 0.0;
        input.newestWallClock = *m_state->m_newestWallClock +
                                (newest - static_cast<double>(m_state->m_wallClockStep)) * interval;
    }
    m_state->m_timeAxisDrawnLive = input.live && !input.newestWallClock;
    const chart_model::TimeAxis axis = chart_model::ComputeTimeAxis(
        input, [&scale](const CString& text) { return scale.GetTextExtent(text).cx; });
    // Drawn again only when something on it changed.
    CString drawn = axis.leftLabel + "|" + axis.rightLabel;
    for (const chart_model::TimeTick& tick : axis.ticks) {
        drawn += "|" + CString(std::to_string(tick.x)) + ":" + tick.label;
    }
    if (drawn == m_state->m_drawnTimeAxis) {
        return false;
    }
    m_state->m_drawnTimeAxis = drawn;
    const int top = plot.bottom + kLabelGap + 1;
    const CRect strip(plot.left, plot.bottom + 2, m_state->m_layout.clientRect.right,
                      top + m_state->m_legendHeight);
    scale.FillRect(&strip, &m_state->m_backBrush);
    for (const chart_model::TimeTick& tick : axis.ticks) {
        for (int y = plot.bottom + 2; y < plot.bottom + 2 + kTickMarkLength; ++y) {
            scale.SetPixel(tick.x, y, m_state->m_scaleColor);
        }
    }
    scale.SetBkColor(m_state->m_backColor);
    scale.SetTextColor(m_state->m_scaleColor);
    scale.SetTextAlign(TA_LEFT | TA_TOP);
    for (const chart_model::TimeTick& tick : axis.ticks) {
        if (!tick.label.IsEmpty()) {
            scale.TextOut(tick.labelLeft, top, tick.label);
        }
    }
    scale.TextOut(plot.left, top, axis.leftLabel);
    scale.TextOut(axis.rightLabelLeft, top, axis.rightLabel);
    return true;
}

void CStripChartCtrl::RefreshTimeAxis() {
    // Live and relative, the axis stays as it is from step to step: a step
    // then costs nothing more than without time labels.
    const bool stillLive = !m_state->m_frozen && !(m_state->m_timeLabels == timeLabelsWallClock &&
                                                   m_state->m_newestWallClock);
    if (stillLive && m_state->m_timeAxisDrawnLive && !m_state->m_drawnTimeAxis.IsEmpty()) {
        return;
    }
    if (DrawTimeAxis()) {
        InvalidateRect(nullptr, TRUE);
    }
}

// --- The trace image ----------------------------------------------------------------------------

std::optional<int> CStripChartCtrl::RowOf(double value) const {
    const std::optional<int> row =
        chart_model::RowOfValue(value, m_state->m_layout.plotRect.bottom, m_state->m_lowerLimit,
                                m_state->m_layout.pixelsPerUnit);
    // The upper clean-up clears the plot's top row with all that lies beyond
    // the upper limit, so a sample at the limit itself (as the follow scale
    // fits it to the largest value in view) would vanish. Honest traces draw
    // it on the row below, the highest the trace area keeps.
    const int top = m_state->m_layout.plotRect.top;
    if (m_state->m_honestStart && row == top && value <= m_state->m_upperLimit) {
        return top + 1;
    }
    return row;
}

void CStripChartCtrl::ClearTrace() {
    CDC& trace = m_state->m_traceImage.GetDC();
    trace.SetBkColor(m_state->m_backColor);
    trace.FillRect(&m_state->m_layout.clientRect, &m_state->m_backBrush);
}

void CStripChartCtrl::ScrollTrace() {
    CDC& trace = m_state->m_traceImage.GetDC();
    const CRect& plot = m_state->m_layout.plotRect;
    // Rows T + 1 to B move left by one step; then the strip that opened is cleared.
    const int keptTop = Steps().KeptTop();
    trace.BitBlt(plot.left, keptTop, m_state->m_layout.plotWidth, m_state->m_layout.plotHeight,
                 &trace, plot.left + m_state->m_stepPixels, keptTop, SRCCOPY);
    const CRect opened(plot.right - m_state->m_stepPixels, plot.top, plot.right, plot.bottom);
    trace.FillRect(&opened, &m_state->m_backBrush);
}

void CStripChartCtrl::DrawStep(CDC& dc, std::uint64_t step, int shift, StepDrawing drawing) {
    const bool envelope = m_state->m_history.GetSamples(step) > 1;
    for (int t = 0; t < GetTraceCount(); ++t) {
        const bool before = step > 0 && m_state->m_history.Holds(step - 1);
        double previous = chart_model::kFirstSegmentStart;
        if (drawing == StepDrawing::live) {
            previous = m_state->m_traces[static_cast<std::size_t>(t)].previous;
        } else if (before) {
            previous = m_state->m_history.GetValue(t, step - 1);
        }
        const double current = m_state->m_history.GetValue(t, step);
        if (m_state->m_honestStart) {
            // Nothing to start from (the first step, or a gap before): the
            // sample is a stroke at its own row across its step.
            if ((drawing == StepDrawing::live && step == 0) ||
                (drawing != StepDrawing::live && !before) || std::isnan(previous)) {
                previous = current;
            }
        }
        std::optional<int> low;
        std::optional<int> high;
        if (envelope) {
            low = RowOf(m_state->m_history.GetMin(t, step));
            high = RowOf(m_state->m_history.GetMax(t, step));
        }
        DrawSegment(dc, *m_state->m_traces[static_cast<std::size_t>(t)].pen, RowOf(previous),
                    RowOf(current), low, high, shift, drawing);
    }
}

void CStripChartCtrl::DrawSegment(CDC& dc, CPen& pen, std::optional<int> yPrev,
                                  std::optional<int> yCur, std::optional<int> yLow,
                                  std::optional<int> yHigh, int shift, StepDrawing drawing) {
    const chart_model::StepGeometry steps = Steps();
    const int oldX = steps.SegmentStart(shift);
    const int newX = steps.SegmentEnd(shift);
    CSelectObjectGuard selectedPen(dc, &pen);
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
        const int outerTop = m_state->m_layout.clientRect.top - 1;
        const int outerBottom = m_state->m_layout.clientRect.bottom + 1;
        strokeTop = std::clamp(std::min(*yLow, *yHigh), outerTop, outerBottom);
        strokeBottom = std::clamp(std::max(*yLow, *yHigh), outerTop, outerBottom);
        // Only the rows inside the client area are drawn: the same pixels, and
        // a line wholly inside the image's clip is drawn without clipping.
        const int visibleTop = std::max(*strokeTop, m_state->m_layout.clientRect.top);
        const int visibleBottom = std::min(*strokeBottom, m_state->m_layout.clientRect.bottom - 1);
        if (visibleTop <= visibleBottom) {
            dc.MoveTo(newX, visibleTop);
            dc.LineTo(newX, visibleBottom + 1);
        }
    }
    if (drawing != StepDrawing::live) {
        return;
    }
    // Remove whatever the step drew above the trace area (the plot's top row
    // included) and below it (its bottom row kept).
    const int keptTop = steps.KeptTop();
    const int keptBottom = steps.KeptBottom();
    auto aboveKept = [keptTop](std::optional<int> y) { return y && *y < keptTop; };
    auto atOrBelowKept = [keptBottom](std::optional<int> y) { return y && *y >= keptBottom; };
    if (aboveKept(yPrev) || aboveKept(yCur) || aboveKept(strokeTop)) {
        const CRect above(oldX, m_state->m_layout.clientRect.top, newX + 1, keptTop);
        dc.FillRect(&above, &m_state->m_backBrush);
    }
    if (atOrBelowKept(yPrev) || atOrBelowKept(yCur) || atOrBelowKept(strokeBottom)) {
        const CRect below(oldX, keptBottom + 1, newX + 1, m_state->m_layout.clientRect.bottom + 1);
        dc.FillRect(&below, &m_state->m_backBrush);
    }
}

void CStripChartCtrl::RedrawTraceFromHistory() {
    CDC& trace = m_state->m_traceImage.GetDC();
    ClearTrace();
    const ViewSpanInfo span = ViewSpan();
    const std::uint64_t end = span.end;
    const std::uint64_t first = span.first;
    if (first >= end) {
        return;
    }
    if (span.stepsPerColumn > 1) {
        RedrawZoomedTrace(span);
        return;
    }
    // Every segment straight at the place it has scrolled to, then cut to the
    // kept rows and the plot's left edge (see chart_model::StepGeometry).
    const chart_model::StepGeometry steps = Steps();
    for (std::uint64_t s = first; s < end; ++s) {
        DrawStep(trace, s, steps.ShiftOf(end - 1 - s), StepDrawing::fromHistory);
    }
    const CRect& client = m_state->m_layout.clientRect;
    const CRect& plot = m_state->m_layout.plotRect;
    const CRect above(client.left, client.top, client.right, steps.KeptTop());
    const CRect below(client.left, steps.KeptBottom() + 1, client.right, client.bottom + 1);
    const CRect left(client.left, client.top, plot.left, client.bottom + 1);
    trace.FillRect(&above, &m_state->m_backBrush);
    trace.FillRect(&below, &m_state->m_backBrush);
    trace.FillRect(&left, &m_state->m_backBrush);
    if (steps.SegmentsStartLeftOfPlot()) {
        DrawLeftOfNarrowPlot(end);
    }
}

// --- Zoomed columns ---------------------------------------------------------------------

// Lines of one pen, gathered so that a redraw of many columns looks the
// surface and the pen up once rather than for every line.
struct CStripChartCtrl::ZoomedLines {
    std::vector<POINT> points;
    std::vector<DWORD> counts;

    void Add(int x0, int y0, int x1, int y1) {
        points.push_back({x0, y0});
        points.push_back({x1, y1});
        counts.push_back(2);
    }
    void Draw(CDC& dc) {
        if (!counts.empty()) {
            dc.PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
        }
        points.clear();
        counts.clear();
    }
};

void CStripChartCtrl::DrawZoomedColumn(CDC& dc, ZoomedLines& lines, int shift,
                                       const BinEnvelope* previous, const BinEnvelope* current) {
    // The same lines DrawSegment draws from the history, without its pen
    // selected and put back for every line: with one trace the caller holds
    // its pen and draws every column's lines at once; with several, each
    // trace's lines are drawn here with its pen, in the order DrawSegment has.
    const chart_model::StepGeometry steps = Steps();
    const int oldX = steps.SegmentStart(shift);
    const int newX = steps.SegmentEnd(shift);
    const int outerTop = m_state->m_layout.clientRect.top - 1;
    const int outerBottom = m_state->m_layout.clientRect.bottom + 1;
    const int traces = GetTraceCount();
    for (int t = 0; t < traces; ++t) {
        const std::optional<int> yPrev = RowOf(previous[t].last);
        const std::optional<int> yCur = RowOf(current[t].last);
        if (yPrev && yCur) {
            lines.Add(oldX, *yPrev, newX, *yCur);
        }
        const BinEnvelope& bin = current[t];
        const std::optional<int> yLow = bin.HasValue() ? RowOf(bin.min) : std::nullopt;
        const std::optional<int> yHigh = bin.HasValue() ? RowOf(bin.max) : std::nullopt;
        if (yLow && yHigh) {
            // The stroke from maximum to minimum, both ends drawn, cut to the
            // client area's rows as DrawSegment cuts it.
            const int strokeTop = std::clamp(std::min(*yLow, *yHigh), outerTop, outerBottom);
            const int strokeBottom = std::clamp(std::max(*yLow, *yHigh), outerTop, outerBottom);
            const int visibleTop = std::max(strokeTop, m_state->m_layout.clientRect.top);
            const int visibleBottom =
                std::min(strokeBottom, m_state->m_layout.clientRect.bottom - 1);
            if (visibleTop <= visibleBottom) {
                lines.Add(newX, visibleTop, newX, visibleBottom + 1);
            }
        }
        if (traces > 1) {
            dc.SelectObject(m_state->m_traces[static_cast<std::size_t>(t)].pen.get());
            lines.Draw(dc);
        }
    }
}

void CStripChartCtrl::DrawZoomedColumns(CDC& dc, std::uint64_t firstBin, std::uint64_t lastBin,
                                        std::uint64_t newestBin) {
    const std::size_t traces = static_cast<std::size_t>(GetTraceCount());
    if (traces == 0) {
        return;
    }
    BinEnvelope* previous = m_state->m_binScratch.data();
    BinEnvelope* current = previous + traces;
    const chart_model::StepGeometry steps = Steps();
    ReadPreviousBin(firstBin, previous);
    // Trace 0's pen from the start (the one before it comes back at the end),
    // so one trace's lines are drawn after its last column, all together.
    CSelectObjectGuard selectedPen(dc, m_state->m_traces.front().pen.get());
    ZoomedLines lines;
    // At most two lines a column (the bins drawn are the columns in view).
    const auto columns = static_cast<std::size_t>(lastBin - firstBin + 1);
    lines.points.reserve(4 * columns);
    lines.counts.reserve(2 * columns);
    for (std::uint64_t bin = firstBin; bin <= lastBin; ++bin) {
        ReadBin(bin, current);
        DrawZoomedColumn(dc, lines, steps.ShiftOf(newestBin - bin), previous, current);
        std::swap(previous, current);
    }
    lines.Draw(dc);
}

void CStripChartCtrl::ReadPreviousBin(std::uint64_t bin, BinEnvelope* perTrace) const {
    // As at zoom 1: the first column starts from where the bin before it
    // ended where the history holds it, and from the first segment's start
    // where it does not.
    const std::uint64_t zoom = m_state->m_zoom;
    if (bin == 0 || bin * zoom <= m_state->m_history.GetFirst()) {
        for (int t = 0; t < GetTraceCount(); ++t) {
            perTrace[t] = BinEnvelope{};
            perTrace[t].last = chart_model::kFirstSegmentStart;
        }
        return;
    }
    ReadBin(bin - 1, perTrace);
}

void CStripChartCtrl::CutToTraceArea(int fromColumn) {
    CDC& trace = m_state->m_traceImage.GetDC();
    const CRect& client = m_state->m_layout.clientRect;
    const CRect& plot = m_state->m_layout.plotRect;
    const chart_model::StepGeometry steps = Steps();
    const CRect above(fromColumn, client.top, client.right, steps.KeptTop());
    const CRect below(fromColumn, steps.KeptBottom() + 1, client.right, client.bottom + 1);
    trace.FillRect(&above, &m_state->m_backBrush);
    trace.FillRect(&below, &m_state->m_backBrush);
    if (fromColumn < plot.left) {
        const CRect left(client.left, client.top, plot.left, client.bottom + 1);
        trace.FillRect(&left, &m_state->m_backBrush);
    }
}

void CStripChartCtrl::RedrawZoomedTrace(const ViewSpanInfo& span) {
    DrawZoomedColumns(m_state->m_traceImage.GetDC(), span.first / span.stepsPerColumn,
                      span.newestBin, span.newestBin);
    CutToTraceArea(m_state->m_layout.clientRect.left);
}

void CStripChartCtrl::DrawNewestZoomedColumns() {
    // The newest bin took a step: its column, and the newest column's stroke
    // of the bin before it where the two meet, are drawn again, then cut to
    // the trace area as a redraw is.
    CDC& trace = m_state->m_traceImage.GetDC();
    const ViewSpanInfo span = ViewSpan();
    const chart_model::StepGeometry steps = Steps();
    const CRect& plot = m_state->m_layout.plotRect;
    const CRect& client = m_state->m_layout.clientRect;
    const int newestStart = std::max(plot.left, steps.SegmentStart(0));
    const CRect newest(newestStart, client.top, plot.right, client.bottom + 1);
    trace.FillRect(&newest, &m_state->m_backBrush);
    const std::uint64_t oldestBin = span.first / span.stepsPerColumn;
    const std::uint64_t firstDrawn =
        span.newestBin > oldestBin ? span.newestBin - 1 : span.newestBin;
    DrawZoomedColumns(trace, firstDrawn, span.newestBin, span.newestBin);
    CutToTraceArea(steps.SegmentStart(steps.ShiftOf(span.newestBin - firstDrawn)));
}

void CStripChartCtrl::DrawLeftOfNarrowPlot(std::uint64_t end) {
    CDC& trace = m_state->m_traceImage.GetDC();
    // A plot narrower than a segment: every segment starts left of it, where
    // the scroll never reaches and nothing clears the trace area, so those
    // columns hold every segment ever drawn there, newest on top.
    CMemoryImage all;
    if (all.Create(trace.GetSafeHdc(), m_state->m_layout.clientWidth,
                   m_state->m_layout.clientHeight)) {
        all.GetDC().FillRect(&m_state->m_layout.clientRect, &m_state->m_backBrush);
        for (std::uint64_t s = m_state->m_history.GetFirst(); s < end; ++s) {
            DrawStep(all.GetDC(), s, 0, StepDrawing::fromHistory);
        }
        const chart_model::StepGeometry steps = Steps();
        const int from = std::max(m_state->m_layout.clientRect.left, steps.SegmentStart(0));
        trace.BitBlt(from, steps.KeptTop(), steps.plotRect.left - from,
                     m_state->m_layout.plotHeight, &all.GetDC(), from, steps.KeptTop(), SRCCOPY);
    }
}

void CStripChartCtrl::OnPaint() {
    CPaintDC dc(this);
    CMemoryImage composed;
    if (!composed.Create(dc.GetSafeHdc(), m_state->m_layout.clientWidth,
                         m_state->m_layout.clientHeight)) {
        // Too large to compose: the background alone, straight on the screen.
        dc.FillRect(&m_state->m_layout.clientRect, &m_state->m_backBrush);
    } else {
        CDC& target = composed.GetDC();
        if (!m_state->m_scaleImage.IsReady() || !m_state->m_traceImage.IsReady()) {
            // Nothing drawn yet: the background, never memory nobody wrote.
            target.FillRect(&m_state->m_layout.clientRect, &m_state->m_backBrush);
        } else {
            target.BitBlt(0, 0, m_state->m_layout.clientWidth, m_state->m_layout.clientHeight,
                          &m_state->m_scaleImage.GetDC(), 0, 0, SRCCOPY);
            target.BitBlt(0, 0, m_state->m_layout.clientWidth, m_state->m_layout.clientHeight,
                          &m_state->m_traceImage.GetDC(), 0, 0, SRCPAINT);
            if (m_state->m_pauseMark && m_state->m_frozen) {
                DrawPauseMark(target);
            }
            DrawReadout(target);
        }
        dc.BitBlt(0, 0, m_state->m_layout.clientWidth, m_state->m_layout.clientHeight, &target, 0,
                  0, SRCCOPY);
    }
    if (m_state->m_trimAfterPaint) {
        // The first paint at a new size has let go of the last store of the
        // old size: the memory of the old images goes back to the system
        // rather than staying with the allocator for a size that may never
        // come back.
        m_state->m_trimAfterPaint = false;
        malloc_trim(0);
    }
}
