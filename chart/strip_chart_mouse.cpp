// The chart's own mouse handling, when asked for: hovering shows the readout,
// leaving hides it, the wheel zooms around the pointer and a drag pans back in
// time. Without it every mouse message goes on as it would for any window.

#include "chart/strip_chart_state.h"

#include "platform/afx/afx_ui_thread.h"

#include <algorithm>

namespace {

// The wheel's turn of one notch.
constexpr int kWheelNotch = WHEEL_DELTA;
// How a notch changes the steps per column.
constexpr double kNotchZoomIn = 0.5;
constexpr double kNotchZoomOut = 2.0;

} // namespace

void CStripChartCtrl::EnableMouse(BOOL enable) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::EnableMouse");
    m_state->m_mouseEnabled = enable ? TRUE : FALSE;
    if (m_state->m_mouseEnabled) {
        return;
    }
    HideReadout();
    if (m_state->m_dragging) {
        m_state->m_dragging = false;
        if (GetCapture() == this) {
            ::ReleaseCapture();
        }
    }
    if (m_state->m_trackingLeave && GetSafeHwnd()) {
        TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, GetSafeHwnd(),
                               HOVER_DEFAULT};
        ::TrackMouseEvent(&cancel);
    }
    m_state->m_trackingLeave = false;
    m_state->m_wheelRemainder = 0;
}

BOOL CStripChartCtrl::IsMouseEnabled() const {
    return m_state->m_mouseEnabled;
}

void CStripChartCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_state->m_mouseEnabled) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    if (!m_state->m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), HOVER_DEFAULT};
        m_state->m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
    }
    if (m_state->m_dragging && m_state->m_stepPixels > 0) {
        // Dragged right: older steps come in from the left.
        const long long columns = (point.x - m_state->m_dragFrom.x) / m_state->m_stepPixels;
        if (columns != 0 || m_state->m_frozen) {
            const long long zoom = static_cast<long long>(m_state->m_zoom);
            const long long appended =
                static_cast<long long>(m_state->m_history.GetAppendedCount());
            const long long lowest = static_cast<long long>(
                std::min(m_state->m_history.GetFirst() + 1, m_state->m_history.GetAppendedCount()));
            const long long wanted =
                static_cast<long long>(m_state->m_dragViewEnd) - columns * zoom;
            Freeze(TRUE);
            m_state->m_viewEnd = static_cast<std::uint64_t>(std::clamp(wanted, lowest, appended));
            ViewChanged();
        }
    }
    ShowReadout(point);
}

void CStripChartCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_state->m_mouseEnabled) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // The wheel turns for the window with the focus.
    SetFocus();
    SetCapture();
    m_state->m_dragging = true;
    m_state->m_dragFrom = point;
    m_state->m_dragViewEnd = ViewEnd();
}

void CStripChartCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_state->m_mouseEnabled || !m_state->m_dragging) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    m_state->m_dragging = false;
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
}

BOOL CStripChartCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (!m_state->m_mouseEnabled) {
        return CWnd::OnMouseWheel(nFlags, zDelta, pt);
    }
    CPoint client = pt;
    ScreenToClient(&client);
    // A fine wheel's small turns add up to notches.
    m_state->m_wheelRemainder += zDelta;
    while (m_state->m_wheelRemainder >= kWheelNotch) {
        m_state->m_wheelRemainder -= kWheelNotch;
        ZoomAt(client, kNotchZoomIn);
    }
    while (m_state->m_wheelRemainder <= -kWheelNotch) {
        m_state->m_wheelRemainder += kWheelNotch;
        ZoomAt(client, kNotchZoomOut);
    }
    return TRUE;
}

void CStripChartCtrl::OnMouseLeave() {
    m_state->m_trackingLeave = false;
    if (!m_state->m_mouseEnabled) {
        CWnd::OnMouseLeave();
        return;
    }
    HideReadout();
}
