// Which steps the chart's view shows, and the calls that change or read it:
// the zoom (history steps per drawn column), zooming around a point, and
// HitTest, which says what lies under a point of the plot.

#include "chart/history_step_reader.h"
#include "chart/strip_chart_state.h"

#include "platform/afx/afx_ui_thread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The 1, 2, 5 x 10^n zooms, in order; the largest stays far below 2^64.
std::uint64_t RoundZoomAtLeast(std::uint64_t value) {
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (std::uint64_t c : {1, 2, 5}) {
            if (c * decade >= value || decade > std::numeric_limits<std::uint64_t>::max() / 100) {
                return c * decade;
            }
        }
    }
}

std::uint64_t NextZoomAbove(std::uint64_t zoom) {
    return RoundZoomAtLeast(zoom + 1);
}

std::uint64_t NextZoomBelow(std::uint64_t zoom) {
    std::uint64_t below = 1;
    for (std::uint64_t z = 1; z < zoom; z = NextZoomAbove(z)) {
        below = z;
    }
    return below;
}

// The 1-2-5 zoom nearest `wanted` on a logarithmic scale.
std::uint64_t NearestRoundZoom(double wanted) {
    if (!(wanted > 1.0)) {
        return 1;
    }
    if (wanted >= 1e18) {
        return RoundZoomAtLeast(static_cast<std::uint64_t>(1e18));
    }
    const std::uint64_t above = RoundZoomAtLeast(static_cast<std::uint64_t>(std::ceil(wanted)));
    const std::uint64_t below = NextZoomBelow(above);
    return std::log(wanted / static_cast<double>(below)) <
                   std::log(static_cast<double>(above) / wanted)
               ? below
               : above;
}

} // namespace

CStripChartCtrl::ViewSpanInfo CStripChartCtrl::ViewSpan() const {
    ViewSpanInfo span;
    span.stepsPerColumn = m_state->m_zoom;
    span.end = ViewEnd();
    span.columns = std::max(0, VisibleSteps());
    span.first = span.end;
    if (span.end == 0 || span.columns == 0) {
        return span;
    }
    const std::uint64_t zoom = span.stepsPerColumn;
    span.newestBin = (span.end - 1) / zoom;
    const std::uint64_t oldestBin =
        span.newestBin - std::min<std::uint64_t>(span.newestBin, span.columns - 1);
    span.first = std::max(m_state->m_history.GetFirst(), oldestBin * zoom);
    return span;
}

std::uint64_t CStripChartCtrl::MostUsefulZoom() const {
    // The zoom at which the whole history's length fits one plot width.
    const std::uint64_t columns = static_cast<std::uint64_t>(std::max(1, VisibleSteps()));
    const std::uint64_t length = m_state->m_history.GetCapacity();
    return RoundZoomAtLeast((length + columns - 1) / columns);
}

void CStripChartCtrl::SetZoom(std::uint64_t stepsPerColumn) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetZoom");
    std::uint64_t zoom = std::max<std::uint64_t>(1, stepsPerColumn);
    if (GetSafeHwnd()) {
        zoom = std::min(zoom, std::max(m_state->m_zoom, MostUsefulZoom()));
    }
    if (zoom == m_state->m_zoom) {
        return;
    }
    m_state->m_zoom = zoom;
    ViewChanged();
}

std::uint64_t CStripChartCtrl::GetZoom() const {
    return m_state->m_zoom;
}

void CStripChartCtrl::ZoomAt(CPoint point, double factor) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ZoomAt");
    if (!std::isfinite(factor) || !(factor > 0.0) || factor == 1.0) {
        return;
    }
    const std::uint64_t zoom = m_state->m_zoom;
    std::uint64_t wanted = NearestRoundZoom(static_cast<double>(zoom) * factor);
    if (factor > 1.0 && wanted <= zoom) {
        wanted = NextZoomAbove(zoom);
    } else if (factor < 1.0 && wanted >= zoom) {
        wanted = NextZoomBelow(zoom);
    }
    wanted = std::clamp<std::uint64_t>(wanted, 1, std::max(zoom, MostUsefulZoom()));
    if (wanted == zoom) {
        return;
    }
    const ViewSpanInfo span = ViewSpan();
    if (m_state->m_frozen && span.end > 0) {
        // The newest step of the column under the point stays in that column.
        const int column = std::max(0, ColumnAt(point));
        const std::uint64_t bin = span.newestBin - std::min<std::uint64_t>(span.newestBin, column);
        const std::uint64_t anchor = std::min(bin * zoom + zoom - 1, span.end - 1);
        const std::uint64_t newestBin = anchor / wanted + static_cast<std::uint64_t>(column);
        const std::uint64_t appended = m_state->m_history.GetAppendedCount();
        m_state->m_viewEnd = std::min((newestBin + 1) * wanted, appended);
    }
    m_state->m_zoom = wanted;
    ViewChanged();
}

void CStripChartCtrl::ViewChanged() {
    // A live view from the data fits what has come into view (frozen, the
    // limits stay as they were).
    if (!m_state->m_frozen && m_state->m_scaleMode != scaleFixed &&
        m_state->m_traceImage.GetSafeHdc() && ApplyScaleMode(Narrowing::notAllowed)) {
        RebuildDisplay(TraceOnRebuild::redrawFromHistory);
        return;
    }
    if (m_state->m_traceImage.GetSafeHdc()) {
        // The time labels follow the view, scrolled or zoomed.
        DrawTimeAxis();
        RefreshSpanLabel();
        RedrawTraceFromHistory();
        InvalidateRect(nullptr, TRUE);
    }
}

int CStripChartCtrl::ColumnAt(CPoint point) const {
    const CRect& plot = m_state->m_layout.plotRect;
    if (point.x < plot.left || point.x > plot.right || point.y < plot.top ||
        point.y > plot.bottom) {
        return -1;
    }
    // Column k's value is drawn at its segment's end; the pixels from just
    // right of the column before it up to that end are its own.
    const int newestEnd = Steps().SegmentEnd(0);
    if (point.x >= newestEnd || m_state->m_stepPixels <= 0) {
        return 0;
    }
    return (newestEnd - point.x) / m_state->m_stepPixels;
}

void CStripChartCtrl::ReadBin(std::uint64_t bin, BinEnvelope* perTrace) const {
    const std::uint64_t zoom = m_state->m_zoom;
    const CHistoryStepReader reader(m_state->m_history);
    const std::uint64_t end = std::min(bin * zoom + zoom, ViewEnd());
    const std::span<BinEnvelope> envelopes(perTrace, static_cast<std::size_t>(GetTraceCount()));
    if (end == bin * zoom + zoom) {
        // A whole bin: the pyramid keeps it once complete.
        m_state->m_pyramid.QueryWholeBin(reader, zoom, bin, envelopes);
    } else {
        m_state->m_pyramid.QueryRange(reader, bin * zoom, end, envelopes);
    }
}

BOOL CStripChartCtrl::HitTest(CPoint point, HitTestInfo& info) const {
    info = HitTestInfo{};
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    const int column = ColumnAt(point);
    if (column < 0) {
        return FALSE;
    }
    info.where = HitTestInfo::noSteps;
    const ViewSpanInfo span = ViewSpan();
    if (span.end == 0 || column >= span.columns ||
        static_cast<std::uint64_t>(column) > span.newestBin) {
        return FALSE;
    }
    const std::uint64_t zoom = span.stepsPerColumn;
    const std::uint64_t bin = span.newestBin - static_cast<std::uint64_t>(column);
    const std::uint64_t first = std::max(bin * zoom, m_state->m_history.GetFirst());
    const std::uint64_t end = std::min(bin * zoom + zoom, span.end);
    if (first >= end) {
        return FALSE;
    }
    info.where = HitTestInfo::inPlot;
    info.firstStep = first;
    info.lastStep = end - 1;
    info.stepsBack = m_state->m_history.GetAppendedCount() - end;
    info.secondsFromNewest = m_state->m_stepInterval > 0.0
                                 ? -static_cast<double>(info.stepsBack) * m_state->m_stepInterval
                                 : kNaN;
    info.wallClockTime = kNaN;
    if (m_state->m_stepInterval > 0.0 && m_state->m_newestWallClock) {
        // Counted from the step the time was given for, which may be older than the newest.
        const double sinceTold =
            static_cast<double>(info.lastStep) - static_cast<double>(m_state->m_wallClockStep);
        info.wallClockTime = *m_state->m_newestWallClock + sinceTold * m_state->m_stepInterval;
    }
    info.traceCount = GetTraceCount();
    const CChartHistory& history = m_state->m_history;
    if (end - first == 1) {
        // One step: what it holds, its samples' envelope when it stood for several.
        const bool several = history.GetSamples(first) > 1;
        for (int t = 0; t < info.traceCount; ++t) {
            TraceReading& reading = info.traces[t];
            const double value = history.GetValue(t, first);
            const double low = history.GetMin(t, first);
            const double high = history.GetMax(t, first);
            if (several && low <= high) {
                reading = {TraceReading::range, value, low, high};
            } else if (!std::isnan(value)) {
                reading = {TraceReading::single, value, value, value};
            }
        }
        return TRUE;
    }
    // The column's bin as the redraw reads it: a whole bin comes from the
    // bins the pyramid keeps for this zoom (the ones just drawn), so a cursor
    // moved over a zoomed plot folds no pyramid levels.
    BinEnvelope bins[kMaxTraces];
    ReadBin(bin, bins);
    for (int t = 0; t < info.traceCount; ++t) {
        if (bins[t].HasValue()) {
            info.traces[t] = {TraceReading::range, bins[t].last, bins[t].min, bins[t].max};
        }
    }
    return TRUE;
}

void CStripChartCtrl::WidenToSpan(double& low, double& high, const ViewSpanInfo& span) const {
    if (span.stepsPerColumn == 1) {
        for (std::uint64_t s = span.first; s < span.end; ++s) {
            WidenToStep(low, high, s);
        }
        return;
    }
    // Zoomed, the view may stand for the whole history: its envelope comes
    // from the pyramid. Infinities there stand for no finite bound.
    const CHistoryStepReader reader(m_state->m_history);
    for (int t = 0; t < GetTraceCount(); ++t) {
        const BinEnvelope envelope = m_state->m_pyramid.QueryRange(reader, t, span.first, span.end);
        if (std::isfinite(envelope.min)) {
            low = std::min(low, envelope.min);
        }
        if (std::isfinite(envelope.max)) {
            high = std::max(high, envelope.max);
        }
    }
}
