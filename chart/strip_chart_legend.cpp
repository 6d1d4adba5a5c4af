// The chart's opt-in layout helpers for several charts and many traces: a
// label margin shared by charts shown one above the other, and a legend that
// wraps onto as many lines as its entries need.

#include "chart/axis_labels.h"
#include "chart/label_font.h"
#include "chart/strip_chart_state.h"
#include "platform/afx/afx_ui_thread.h"
#include "platform/afx/gdi/afx_select_object.h"
#include "platform/afx/window/afx_window_dc.h"

#include <algorithm>
#include <vector>

using chart_model::kLegendEntryGap;
using chart_model::kLegendTop;
using chart_model::kSwatchGap;
using chart_model::kSwatchWidth;

void CStripChartCtrl::SetLabelMargin(int pixels) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetLabelMargin");
    const int floor = std::max(0, pixels);
    if (floor == m_state->m_labelMarginFloor) {
        return;
    }
    m_state->m_labelMarginFloor = floor;
    SettingChanged(LayoutEffect::changed);
}

int CStripChartCtrl::GetLabelMarginNeeded() const {
    return m_state->m_labelMarginNeeded;
}

void CStripChartCtrl::SetLegendWrap(BOOL wrap) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetLegendWrap");
    const BOOL wanted = wrap ? TRUE : FALSE;
    if (wanted == m_state->m_legendWrap) {
        return;
    }
    m_state->m_legendWrap = wanted;
    SettingChanged(LayoutEffect::changed);
}

void CStripChartCtrl::UpdateLegendValues() {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::UpdateLegendValues");
    if (!m_state->m_legendValues || !m_state->m_showLegend || !m_state->m_scaleImage.IsReady()) {
        return;
    }
    DrawLegendLine(m_state->m_scaleImage.GetDC());
    InvalidateRect(nullptr, TRUE);
}

chart_model::Layout
CStripChartCtrl::LayoutWithSharedMarginAndLegend(chart_model::LayoutInput input) {
    const chart_model::Layout own = chart_model::ComputeChartLayout(input);
    m_state->m_labelMarginNeeded = own.plotRect.left - own.clientRect.left;
    bool again = false;
    if (m_state->m_labelMarginFloor > m_state->m_labelMarginNeeded) {
        input.measuredMargin = m_state->m_labelMarginFloor;
        again = true;
    }
    // The plot's right edge does not depend on the legend: the lines are
    // counted against it before the top margin grows by them.
    m_state->m_legendLines = 1;
    if (m_state->m_legendWrap && m_state->m_showLegend && GetSafeHwnd()) {
        m_state->m_legendLines = LegendLineCount(own.plotRect.right);
        if (m_state->m_legendLines > 1) {
            input.legendHeight = m_state->m_legendHeight * m_state->m_legendLines;
            again = true;
        }
    }
    return again ? chart_model::ComputeChartLayout(input) : own;
}

namespace {

// Entries of one legend line: traces first ... end - 1.
struct LegendLine {
    int first = 0;
    int end = 0;
    long long width = 0; // swatches, texts and the gaps between entries
};

// Fills lines in trace order, each as long as `room` allows; an entry wider
// than the room has a line of its own.
std::vector<LegendLine> BreakLegend(const std::vector<int>& widths, long long room) {
    std::vector<LegendLine> lines;
    LegendLine line;
    for (int t = 0; t < static_cast<int>(widths.size()); ++t) {
        const long long entry = widths[static_cast<std::size_t>(t)];
        const long long grown =
            line.end > line.first ? line.width + kLegendEntryGap + entry : entry;
        if (line.end > line.first && grown > room) {
            lines.push_back(line);
            line = LegendLine{t, t + 1, entry};
            continue;
        }
        line.end = t + 1;
        line.width = grown;
    }
    if (line.end > line.first) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int CStripChartCtrl::LegendEntryWidth(CDC& dc, int trace) const {
    // With values the entry keeps room for the widest the scale writes (one
    // digit more, as the values are written), so that the lines do not move
    // as the values change.
    CString text = GetTraceName(trace);
    if (m_state->m_legendValues) {
        const chart_model::AxisLabelTexts labels = ScaleLabelTexts();
        int widestValue = 0;
        for (const CString& label : labels.texts) {
            CString value = "-";
            value += label;
            value += "0";
            widestValue = std::max(widestValue, dc.GetTextExtent(value).cx);
        }
        return kSwatchWidth + kSwatchGap + dc.GetTextExtent(text + " ").cx + widestValue;
    }
    return kSwatchWidth + kSwatchGap + dc.GetTextExtent(text).cx;
}

int CStripChartCtrl::LegendLineCount(int plotRight) {
    CClientDC reference(this);
    CFont axisFont;
    chart_model::CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(reference, &axisFont);
    std::vector<int> widths;
    for (int t = 0; t < GetTraceCount(); ++t) {
        widths.push_back(LegendEntryWidth(reference, t));
    }
    CRect client;
    GetClientRect(&client);
    const long long room = static_cast<long long>(plotRight) + 1 - client.left;
    return std::max(1, static_cast<int>(BreakLegend(widths, room).size()));
}

void CStripChartCtrl::DrawWrappedLegend(CDC& scale) {
    CFont axisFont;
    chart_model::CreateAxisFont(axisFont, 0);
    CSelectObjectGuard selectedFont(scale, &axisFont);
    scale.SetBkColor(m_state->m_backColor);
    scale.SetTextColor(m_state->m_scaleColor);
    scale.SetTextAlign(TA_LEFT | TA_TOP);
    const int height = m_state->m_legendHeight;
    const CRect band(m_state->m_layout.clientRect.left, kLegendTop,
                     m_state->m_layout.clientRect.right,
                     kLegendTop + height * m_state->m_legendLines);
    scale.FillRect(&band, &m_state->m_backBrush);
    if (m_state->m_legendValues) {
        m_state->m_legendDrawnTick = ::GetTickCount();
    }
    std::vector<int> widths;
    for (int t = 0; t < GetTraceCount(); ++t) {
        widths.push_back(LegendEntryWidth(scale, t));
    }
    const long long right = static_cast<long long>(m_state->m_layout.plotRect.right) + 1;
    const long long room = right - m_state->m_layout.clientRect.left;
    const std::vector<LegendLine> lines = BreakLegend(widths, room);
    // Each line right-aligned with the frame, as the one-line legend is.
    for (std::size_t n = 0; n < lines.size() && static_cast<int>(n) < m_state->m_legendLines; ++n) {
        const int top = kLegendTop + height * static_cast<int>(n);
        long long left = right - lines[n].width;
        for (int t = lines[n].first; t < lines[n].end; ++t) {
            CSelectObjectGuard selectedPen(
                scale, m_state->m_traces[static_cast<std::size_t>(t)].pen.get());
            const int swatchRow = top + height / 2;
            scale.MoveTo(static_cast<int>(left), swatchRow);
            scale.LineTo(static_cast<int>(left + kSwatchWidth), swatchRow);
            CString text = GetTraceName(t);
            if (m_state->m_legendValues) {
                const CString value = LegendValueText(t);
                if (!value.IsEmpty()) {
                    text += " ";
                    text += value;
                }
            }
            scale.TextOut(static_cast<int>(left + kSwatchWidth + kSwatchGap), top, text);
            left += widths[static_cast<std::size_t>(t)] + kLegendEntryGap;
        }
    }
}
