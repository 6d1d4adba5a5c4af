// The mark a frozen chart shows on its plot: "paused" and where in time the
// view lies. It is drawn over the composed picture at each paint, never into
// the chart's images, so a saved picture and the trace's scrolling are the
// same with it or without it.

#include "chart/label_font.h"
#include "chart/strip_chart_state.h"
#include "chart/time_ticks.h"
#include "platform/afx/afx_ui_thread.h"
#include "platform/afx/gdi/afx_select_object.h"

#include <algorithm>
#include <string>

namespace {

// The mark's place inside the plot's top-left corner, and the room around its text.
constexpr int kMarkInset = 3;
constexpr int kMarkPadding = 2;

} // namespace

void CStripChartCtrl::ShowPauseMark(BOOL show) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ShowPauseMark");
    m_state->m_pauseMark = show ? TRUE : FALSE;
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, FALSE);
    }
}

CString CStripChartCtrl::PauseMarkText() const {
    const ViewSpanInfo view = ViewSpan();
    const std::uint64_t appended = m_state->m_history.GetAppendedCount();
    const std::uint64_t behind = appended - std::min(appended, view.end);
    std::string text = "paused";
    if (m_state->m_stepInterval > 0.0) {
        // The plot's width of time, reckoned as the time axis does: from the
        // newest step's place back to the plot's left edge.
        const double interval = m_state->m_stepInterval;
        const double columns =
            static_cast<double>(Steps().SegmentEnd(0) - m_state->m_layout.plotRect.left) /
            m_state->m_stepPixels;
        const double right = -static_cast<double>(behind) * interval;
        const double left = right - columns * static_cast<double>(view.stepsPerColumn) * interval;
        // As fine as the time axis writes its edges.
        const double resolution = (right - left) / 100.0;
        text += ": " + chart_model::RelativeTimeText(left, resolution).str() + " to " +
                chart_model::RelativeTimeText(right, resolution).str();
    } else if (behind > 0) {
        text += ": " + std::to_string(behind) + (behind == 1 ? " step back" : " steps back");
    }
    return CString(std::move(text));
}

void CStripChartCtrl::DrawPauseMark(CDC& target) const {
    const CRect& plot = m_state->m_layout.plotRect;
    CFont axisFont;
    chart_model::CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(target, &axisFont);
    const CString text = PauseMarkText();
    const CSize size = target.GetTextExtent(text);
    const int left = plot.left + kMarkInset;
    const int top = plot.top + kMarkInset;
    const CRect box(left, top, left + size.cx + 2 * kMarkPadding + 1,
                    top + size.cy + 2 * kMarkPadding + 1);
    // Kept inside the plot: a plot too small for the mark goes without it.
    if (box.right > plot.right || box.bottom > plot.bottom) {
        return;
    }
    target.FillRect(&box, &m_state->m_backBrush);
    CPen framePen(PS_SOLID, 0, m_state->m_scaleColor);
    CSelectObjectGuard selectedPen(target, &framePen);
    target.MoveTo(box.left, box.top);
    target.LineTo(box.right - 1, box.top);
    target.LineTo(box.right - 1, box.bottom - 1);
    target.LineTo(box.left, box.bottom - 1);
    target.LineTo(box.left, box.top);
    target.SetBkColor(m_state->m_backColor);
    target.SetTextColor(m_state->m_scaleColor);
    target.SetTextAlign(TA_LEFT | TA_TOP);
    target.TextOut(left + kMarkPadding + 1, top + kMarkPadding + 1, text);
}
