// The readout: a vertical line at a column of the plot and a small box with
// the column's time and each trace's value in its colour. It is drawn over
// the composed picture at paint time, never into the trace image, so the
// picture under it stays what it was.

#include "chart/strip_chart_state.h"
#include "chart/time_ticks.h"

#include "platform/afx/afx_ui_thread.h"
#include "platform/afx/gdi/afx_select_object.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kReadoutFontHeight = 14;
constexpr int kReadoutFontWeight = 300;
// Room inside the box around its text, and between the line and the box.
constexpr int kBoxPadding = 3;
constexpr int kBoxGap = 4;

CString RelativeTimeText(const CStripChartCtrl::HitTestInfo& info) {
    CString text;
    if (!std::isnan(info.secondsFromNewest)) {
        if (info.stepsBack == 0) {
            return "0 s";
        }
        const CString span = chart_model::TimeSpanLabel(1, -info.secondsFromNewest);
        text.Format("-%s", static_cast<const char*>(span));
        return text;
    }
    if (info.stepsBack == 0) {
        return "newest step";
    }
    text.Format(info.stepsBack == 1 ? "-%llu step" : "-%llu steps",
                static_cast<unsigned long long>(info.stepsBack));
    return text;
}

CString ReadingText(const CString& name, const CStripChartCtrl::TraceReading& reading) {
    CString text;
    switch (reading.kind) {
    case CStripChartCtrl::TraceReading::gap:
        text.Format("%s: gap", static_cast<const char*>(name));
        break;
    case CStripChartCtrl::TraceReading::single:
        text.Format("%s: %.4g", static_cast<const char*>(name), reading.value);
        break;
    case CStripChartCtrl::TraceReading::range:
        text.Format("%s: %.4g..%.4g", static_cast<const char*>(name), reading.min, reading.max);
        break;
    }
    return text;
}

} // namespace

CString CStripChartCtrl::ReadoutTimeText(const HitTestInfo& info) const {
    // Of day where the labels under the plot are, written to the step's
    // precision: a column's time is that of its last step.
    if (m_state->m_timeLabels == timeLabelsWallClock && !std::isnan(info.wallClockTime)) {
        return chart_model::WallClockText(info.wallClockTime, m_state->m_stepInterval, false);
    }
    return RelativeTimeText(info);
}

void CStripChartCtrl::ShowReadout(CPoint point) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ShowReadout");
    if (ColumnAt(point) < 0) {
        HideReadout();
        return;
    }
    if (m_state->m_readoutShown && m_state->m_readoutPoint == point) {
        return;
    }
    m_state->m_readoutShown = true;
    m_state->m_readoutPoint = point;
    InvalidateReadout();
}

void CStripChartCtrl::HideReadout() {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::HideReadout");
    if (!m_state->m_readoutShown) {
        return;
    }
    m_state->m_readoutShown = false;
    InvalidateReadout();
}

BOOL CStripChartCtrl::IsReadoutShown() const {
    return m_state->m_readoutShown ? TRUE : FALSE;
}

void CStripChartCtrl::InvalidateReadout() {
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, TRUE);
    }
}

void CStripChartCtrl::DrawReadout(CDC& target) const {
    if (!m_state->m_readoutShown) {
        return;
    }
    const int column = ColumnAt(m_state->m_readoutPoint);
    if (column < 0) {
        return;
    }
    const chart_model::StepGeometry steps = Steps();
    const CRect& plot = m_state->m_layout.plotRect;
    const int x = std::max(plot.left, steps.SegmentEnd(steps.ShiftOf(column)));
    CPen scalePen(PS_SOLID, 0, m_state->m_scaleColor);
    CSelectObjectGuard selectedPen(target, &scalePen);
    target.MoveTo(x, steps.KeptTop());
    target.LineTo(x, steps.KeptBottom() + 1);

    HitTestInfo info;
    if (!HitTest(m_state->m_readoutPoint, info)) {
        return;
    }
    struct Line {
        CString text;
        COLORREF color;
    };
    std::vector<Line> lines;
    lines.push_back({ReadoutTimeText(info), m_state->m_scaleColor});
    for (int t = 0; t < info.traceCount; ++t) {
        lines.push_back({ReadingText(GetTraceName(t), info.traces[t]), GetTraceColor(t)});
    }

    CFont font;
    font.CreateFont(kReadoutFontHeight, 0, 0, 0, kReadoutFontWeight, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_SWISS | DEFAULT_PITCH, "Arial");
    CSelectObjectGuard selectedFont(target, &font);
    int textWidth = 0;
    int lineHeight = 1;
    for (const Line& line : lines) {
        const CSize extent = target.GetTextExtent(line.text);
        textWidth = std::max(textWidth, static_cast<int>(extent.cx));
        lineHeight = std::max(lineHeight, static_cast<int>(extent.cy));
    }
    // Inside the plot: right of the line where it fits, else left of it; the
    // lines that do not fit under the plot's top are left out.
    const int inside = plot.bottom - plot.top - 2 * kBoxPadding - 1;
    const int shown = std::clamp(inside / lineHeight, 0, static_cast<int>(lines.size()));
    if (shown == 0) {
        return;
    }
    const int width = textWidth + 2 * kBoxPadding;
    const int height = shown * lineHeight + 2 * kBoxPadding;
    int left = x + kBoxGap;
    if (left + width > plot.right) {
        left = x - kBoxGap - width;
    }
    left = std::max(left, plot.left + 1);
    const CRect box(left, plot.top + 2, left + width, plot.top + 2 + height);
    target.FillRect(&box, &m_state->m_backBrush);
    target.MoveTo(box.left, box.top);
    target.LineTo(box.right, box.top);
    target.LineTo(box.right, box.bottom);
    target.LineTo(box.left, box.bottom);
    target.LineTo(box.left, box.top);
    target.SetBkMode(TRANSPARENT);
    target.SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < shown; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        target.SetTextColor(line.color);
        target.TextOut(box.left + kBoxPadding, box.top + kBoxPadding + i * lineHeight, line.text);
    }
}
