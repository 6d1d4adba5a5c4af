// The chart as a window: construction, creation, size changes, settings, the
// steps that pushes and the feed make, the scale modes and the view of the
// history. Drawing is in strip_chart_draw.cpp, saving in strip_chart_export.cpp.

#include "chart/axis_labels.h"
#include "chart/strip_chart_state.h"

#include "platform/afx/afx_ui_thread.h"
#include "platform/core/last_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The chart's window class, registered by the first Create in the process and
// reused by every later chart.
CString& ChartClassName() {
    static CString name;
    return name;
}

// Posted by a feed's first push after the chart went idle.
constexpr UINT kFeedWakeMessage = WM_USER + 0x0C11;
constexpr UINT_PTR kStepTimer = 0x0C11;
// While a feed with idle steps is silent: puts in the steps that passed.
constexpr UINT_PTR kIdleTimer = 0x0C12;
constexpr UINT kIdleTimerMs = 1000;
// The legend's values are written again at most this often.
constexpr UINT_PTR kLegendTimer = 0x0C13;
constexpr DWORD kLegendValuesMs = 250;
// The window timer's shortest period.
constexpr double kShortestStepMs = 10.0;

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Runs on a producer thread: its one call into the window system.
void PostFeedWake(std::uintptr_t target) {
    ::PostMessage(reinterpret_cast<HWND>(target), kFeedWakeMessage, 0, 0);
}

} // namespace

BEGIN_MESSAGE_MAP(CStripChartCtrl, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(kFeedWakeMessage, OnFeedWake)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

int CStripChartCtrl::StepsAcross(int plotWidth) {
    return chart_model::StepsAcross(plotWidth);
}

CStripChartCtrl::CStripChartCtrl() : m_state(std::make_unique<CState>()) {
    // Everything a step needs is made here, so that pushing allocates nothing.
    AddHistoryTrace();
    m_state->m_envelope.SetTraceCount(kMaxTraces);
    m_state->m_stepValues.assign(kMaxTraces, kGap);
    m_state->m_traces.reserve(kMaxTraces);
    CState::CTrace first;
    first.color = chart_model::kDefaultTraceColor;
    first.name = "Trace 1";
    first.pen = std::make_unique<CPen>(PS_SOLID, 0, first.color);
    first.previous = chart_model::kFirstSegmentStart;
    m_state->m_traces.push_back(std::move(first));
}

CStripChartCtrl::~CStripChartCtrl() {
    if (m_state->m_feed != nullptr) {
        m_state->m_feed->ReleaseConsumer(this);
    }
}

BOOL CStripChartCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    CString& className = ChartClassName();
    if (className.IsEmpty()) {
        className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    }
    const BOOL created =
        CreateEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, className, nullptr, dwStyle, rect.left,
                 rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr);
    if (created) {
        if (m_state->m_showLegend || UsesMeasuredMargin() || UsesTimeAxis()) {
            MeasureLegend();
            ApplyLayout();
        }
        RebuildDisplay(TraceOnRebuild::clear);
        ConnectFeed();
    }
    return created;
}

// --- Layout and size --------------------------------------------------------------

void CStripChartCtrl::ApplyLayout() {
    if (!GetSafeHwnd()) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    chart_model::LayoutInput input;
    input.clientRect = client;
    input.lowerLimit = m_state->m_lowerLimit;
    input.upperLimit = m_state->m_upperLimit;
    input.decimals = m_state->m_decimals;
    input.legendHeight = m_state->m_showLegend ? m_state->m_legendHeight : 0;
    input.stepPixels = m_state->m_stepPixels;
    input.measuredMargin = MeasureLabelMargin(); // also measures the line of the label font
    if (UsesTimeAxis() && !m_state->m_horizontalTitle.IsEmpty()) {
        // The title takes a line of its own under the time labels.
        input.extraBottom = m_state->m_legendHeight + 1;
    }
    m_state->m_layout = LayoutWithSharedMarginAndLegend(input);
    FitHistoryToPlot();
}

chart_model::StepGeometry CStripChartCtrl::Steps() const {
    return {m_state->m_layout.plotRect, m_state->m_stepPixels};
}

int CStripChartCtrl::VisibleSteps() const {
    return Steps().VisibleSteps(kMaxHistoryLength);
}

void CStripChartCtrl::FitHistoryToPlot() {
    if (m_state->m_historySetting == 0) {
        SetHistoryCapacity(Steps().KeptSteps(kMaxHistoryLength));
    }
}

void CStripChartCtrl::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
    ApplyLayout();
    // The images follow the client area: a paint never shows memory they do
    // not cover, and the trace is drawn again from the history at the new size.
    const CSize imageSize = m_state->m_scaleImage.GetSize();
    if (m_state->m_imagesFailed ||
        (m_state->m_scaleImage.IsReady() && (imageSize.cx != m_state->m_layout.clientWidth ||
                                             imageSize.cy != m_state->m_layout.clientHeight))) {
        DeleteImages();
        RebuildDisplay(TraceOnRebuild::redrawFromHistory);
        m_state->m_trimAfterPaint = true;
    }
}

void CStripChartCtrl::OnDestroy() {
    AttachFeed(nullptr);
    Default();
}

// --- Settings -------------------------------------------------------------------------

void CStripChartCtrl::SettingChanged(LayoutEffect layout) {
    // A wrapping legend's lines follow the traces and their names.
    if (layout == LayoutEffect::changed || m_state->m_legendWrap) {
        ApplyLayout();
    }
    RebuildDisplay(m_state->m_keepTrace ? TraceOnRebuild::redrawFromHistory
                                        : TraceOnRebuild::clear);
}

void CStripChartCtrl::SetLimitsInForce(double lower, double upper) {
    m_state->m_lowerLimit = lower;
    m_state->m_upperLimit = upper;
    m_state->m_span = upper - lower;
    m_state->m_layout.pixelsPerUnit =
        chart_model::PixelsPerUnit(m_state->m_layout.plotHeight, m_state->m_span);
}

void CStripChartCtrl::SetLimits(double lower, double upper, int decimals) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetLimits");
    m_state->m_decimals = decimals;
    m_state->m_requestedLower = lower;
    m_state->m_requestedUpper = upper;
    SetLimitsInForce(lower, upper);
    m_state->m_narrowSteps = 0;
    m_state->m_followFilling = 0;
    SettingChanged(LayoutEffect::changed);
}

void CStripChartCtrl::GetLimits(double& lower, double& upper) const {
    lower = m_state->m_lowerLimit;
    upper = m_state->m_upperLimit;
}

void CStripChartCtrl::SetHorizontalTitle(CString title) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetHorizontalTitle");
    m_state->m_horizontalTitle = std::move(title);
    SettingChanged(UsesTimeAxis() ? LayoutEffect::changed : LayoutEffect::unchanged);
}

void CStripChartCtrl::SetVerticalTitle(CString title) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetVerticalTitle");
    m_state->m_verticalTitle = std::move(title);
    SettingChanged(UsesMeasuredMargin() ? LayoutEffect::changed : LayoutEffect::unchanged);
}

void CStripChartCtrl::SetScaleColor(COLORREF color) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetScaleColor");
    m_state->m_scaleColor = color;
    SettingChanged(LayoutEffect::unchanged);
}

void CStripChartCtrl::SetTraceColor(COLORREF color) {
    SetTraceColor(0, color);
}

void CStripChartCtrl::SetBackColor(COLORREF color) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetBackColor");
    m_state->m_backColor = color;
    m_state->m_backBrush.DeleteObject();
    m_state->m_backBrush.Attach(::CreateSolidBrush(color));
    SettingChanged(LayoutEffect::unchanged);
}

// --- Traces ------------------------------------------------------------------------------

bool CStripChartCtrl::HasTrace(int trace) const {
    return trace >= 0 && trace < GetTraceCount();
}

int CStripChartCtrl::GetTraceCount() const {
    return static_cast<int>(m_state->m_traces.size());
}

int CStripChartCtrl::AddTrace(COLORREF color, CString name) {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::AddTrace", -1);
    if (GetTraceCount() >= kMaxTraces) {
        return -1;
    }
    CState::CTrace trace;
    trace.color = color;
    trace.name = std::move(name);
    trace.pen = std::make_unique<CPen>(PS_SOLID, 0, color);
    // Its earlier steps are gaps, so its first segment starts at its first
    // value's step, as in a chart that had the trace from the start.
    trace.previous =
        m_state->m_history.GetStoredCount() > 0 ? kGap : chart_model::kFirstSegmentStart;
    m_state->m_traces.push_back(std::move(trace));
    AddHistoryTrace();
    if (m_state->m_showLegend) {
        SettingChanged(LayoutEffect::unchanged);
    }
    return GetTraceCount() - 1;
}

void CStripChartCtrl::SetTraceName(int trace, CString name) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetTraceName");
    if (!HasTrace(trace)) {
        return;
    }
    m_state->m_traces[static_cast<std::size_t>(trace)].name = std::move(name);
    if (m_state->m_showLegend) {
        SettingChanged(LayoutEffect::unchanged);
    }
}

CString CStripChartCtrl::GetTraceName(int trace) const {
    if (!HasTrace(trace)) {
        return CString();
    }
    return m_state->m_traces[static_cast<std::size_t>(trace)].name;
}

void CStripChartCtrl::SetTraceColor(int trace, COLORREF color) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetTraceColor");
    if (!HasTrace(trace)) {
        return;
    }
    CState::CTrace& changed = m_state->m_traces[static_cast<std::size_t>(trace)];
    changed.color = color;
    changed.pen = std::make_unique<CPen>(PS_SOLID, 0, color);
    SettingChanged(LayoutEffect::unchanged);
}

COLORREF CStripChartCtrl::GetTraceColor(int trace) const {
    if (!HasTrace(trace)) {
        return 0;
    }
    return m_state->m_traces[static_cast<std::size_t>(trace)].color;
}

void CStripChartCtrl::ShowLegend(BOOL show) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ShowLegend");
    m_state->m_showLegend = show ? TRUE : FALSE;
    if (m_state->m_showLegend) {
        MeasureLegend();
    }
    SettingChanged(LayoutEffect::changed);
}

// --- Samples and steps -----------------------------------------------------------------

double CStripChartCtrl::PushSample(double sample) {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::PushSample", kGap);
    const double previousSample = m_state->m_lastSample;
    m_state->m_lastSample = sample;
    CChartStep step;
    step.values = &sample;
    step.traces = 1;
    TakeStep(step);
    return previousSample;
}

void CStripChartCtrl::PushSamples(const double* values, int count) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::PushSamples");
    CChartStep step;
    step.values = values;
    step.traces = values != nullptr ? std::clamp(count, 0, GetTraceCount()) : 0;
    if (m_state->m_traceImage.GetSafeHdc()) {
        m_state->m_lastSample = step.traces > 0 ? values[0] : kGap;
    }
    TakeStep(step);
}

void CStripChartCtrl::TakeStep(const CChartStep& step) {
    // Before the first rebuild there is nothing to draw on: the sample is
    // only stored, and the next segment still starts where it did.
    if (!m_state->m_traceImage.GetSafeHdc()) {
        return;
    }
    AppendToHistory(step);
    m_state->m_sampleCount += step.samples;
    const std::uint64_t newest = m_state->m_history.GetAppendedCount() - 1;
    WidenToStep(m_state->m_seenLow, m_state->m_seenHigh, newest);
    if (!m_state->m_frozen) {
        const bool limitsChanged =
            m_state->m_scaleMode != scaleFixed && ApplyScaleMode(Narrowing::allowed);
        if (m_state->m_deferDrawing) {
            // Drawn once, from the history, when the run of steps ends.
            m_state->m_traceBehind = true;
            m_state->m_scaleBehind = m_state->m_scaleBehind || limitsChanged;
        } else if (limitsChanged) {
            RebuildDisplay(TraceOnRebuild::redrawFromHistory);
        } else if (m_state->m_zoom > 1) {
            // A step that starts a bin opens a column; every step redraws the
            // newest column, whose bin it joins.
            if (newest % m_state->m_zoom == 0) {
                ScrollTrace();
            }
            DrawNewestZoomedColumns();
        } else {
            ScrollTrace();
            DrawStep(m_state->m_traceImage.GetDC(), newest, 0, StepDrawing::live);
        }
    }
    for (int t = 0; t < GetTraceCount(); ++t) {
        m_state->m_traces[static_cast<std::size_t>(t)].previous =
            m_state->m_history.GetValue(t, newest);
    }
    if (!m_state->m_deferDrawing) {
        RefreshDerivedLabels();
    }
    if (GetSafeHwnd() && !m_state->m_frozen && !m_state->m_deferDrawing) {
        InvalidateRect(nullptr, TRUE);
    }
}

void CStripChartCtrl::RefreshDerivedLabels() {
    if (UsesTimeAxis()) {
        RefreshTimeAxis();
    }
    if (m_state->m_legendValues && m_state->m_showLegend) {
        RefreshLegendValues();
    }
}

void CStripChartCtrl::CatchUpDrawing() {
    m_state->m_deferDrawing = false;
    if (!m_state->m_traceBehind) {
        return;
    }
    // The redraw from the history gives the pixels the steps drawn one by one
    // would have.
    if (m_state->m_scaleBehind) {
        RebuildDisplay(TraceOnRebuild::redrawFromHistory);
    } else {
        RedrawTraceFromHistory();
    }
    m_state->m_traceBehind = m_state->m_scaleBehind = false;
    RefreshDerivedLabels();
    if (GetSafeHwnd() && !m_state->m_frozen) {
        InvalidateRect(nullptr, TRUE);
    }
}

// --- History ------------------------------------------------------------------------------

void CStripChartCtrl::AppendToHistory(const CChartStep& step) {
    m_state->m_history.Append(step);
    // The pyramid has room for the steps the history has room for, so that
    // its memory too comes with the steps; the history grows fourfold at a
    // time, so this reshapes rarely.
    if (m_state->m_pyramid.GetCapacity() != m_state->m_history.GetAllocatedSteps()) {
        m_state->m_pyramid.SetCapacity(m_state->m_history.GetAllocatedSteps());
    }
    // As the history keeps it: a step of one sample has no envelope of its own.
    const bool envelope = step.samples > 1;
    m_state->m_pyramid.Append(step.values, envelope ? step.mins : nullptr,
                              envelope ? step.maxs : nullptr, step.traces);
}

void CStripChartCtrl::SetHistoryCapacity(std::size_t steps) {
    m_state->m_history.SetCapacity(steps);
    m_state->m_pyramid.SetCapacity(m_state->m_history.GetAllocatedSteps());
}

void CStripChartCtrl::AddHistoryTrace() {
    m_state->m_history.AddTrace();
    m_state->m_pyramid.AddTrace();
    m_state->m_binScratch.assign(2 * static_cast<std::size_t>(m_state->m_history.GetTraceCount()),
                                 BinEnvelope{});
}

void CStripChartCtrl::SetHistoryLength(std::size_t steps) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetHistoryLength");
    m_state->m_historySetting = std::min(steps, kMaxHistoryLength);
    if (m_state->m_historySetting == 0) {
        FitHistoryToPlot();
    } else {
        SetHistoryCapacity(m_state->m_historySetting);
    }
}

std::size_t CStripChartCtrl::GetHistoryLength() const {
    return m_state->m_history.GetCapacity();
}

std::size_t CStripChartCtrl::GetHistoryCount() const {
    return m_state->m_history.GetStoredCount();
}

std::uint64_t CStripChartCtrl::GetStepCount() const {
    return m_state->m_history.GetAppendedCount();
}

std::uint64_t CStripChartCtrl::GetSampleCount() const {
    return m_state->m_sampleCount;
}

void CStripChartCtrl::SetKeepTraceOnChange(BOOL keep) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetKeepTraceOnChange");
    m_state->m_keepTrace = keep ? TRUE : FALSE;
}

void CStripChartCtrl::ClearHistory() {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ClearHistory");
    // Step numbers go on from where they were: the history keeps its count.
    m_state->m_history.Clear();
    for (CState::CTrace& trace : m_state->m_traces) {
        trace.previous = chart_model::kFirstSegmentStart;
    }
    m_state->m_lastSample = 0.0;
    m_state->m_frozen = FALSE;
    // What the data chose is forgotten with it.
    m_state->m_seenLow = std::numeric_limits<double>::infinity();
    m_state->m_seenHigh = -std::numeric_limits<double>::infinity();
    m_state->m_narrowSteps = 0;
    m_state->m_followFilling = 0;
    SetLimitsInForce(m_state->m_requestedLower, m_state->m_requestedUpper);
    ApplyLayout();
    RebuildDisplay(TraceOnRebuild::clear);
}

// --- Scale from the data -------------------------------------------------------------------

void CStripChartCtrl::SetScaleMode(ScaleMode mode) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetScaleMode");
    m_state->m_scaleMode = mode;
    m_state->m_narrowSteps = 0;
    m_state->m_followFilling = 0;
    if (mode == scaleFixed) {
        SetLimitsInForce(m_state->m_requestedLower, m_state->m_requestedUpper);
    } else {
        ApplyScaleMode(Narrowing::notAllowed);
    }
    ApplyLayout();
    RebuildDisplay(TraceOnRebuild::redrawFromHistory);
}

CStripChartCtrl::ScaleMode CStripChartCtrl::GetScaleMode() const {
    return m_state->m_scaleMode;
}

bool CStripChartCtrl::ApplyScaleMode(Narrowing narrowing) {
    const bool turned = m_state->m_lowerLimit > m_state->m_upperLimit;
    const double low = std::min(m_state->m_lowerLimit, m_state->m_upperLimit);
    const double high = std::max(m_state->m_lowerLimit, m_state->m_upperLimit);
    double dataLow = m_state->m_seenLow;
    double dataHigh = m_state->m_seenHigh;
    if (m_state->m_scaleMode == scaleFollow) {
        dataLow = std::numeric_limits<double>::infinity();
        dataHigh = -dataLow;
        WidenToSpan(dataLow, dataHigh, ViewSpan());
    }
    if (!(dataLow <= dataHigh)) {
        return false; // nothing finite to fit
    }
    std::optional<chart_model::Limits> wanted;
    const bool filling =
        m_state->m_scaleMode == scaleFollow && m_state->m_followFilling < VisibleSteps();
    if (filling) {
        // Until the plot has filled once, the limits fit what is in view, so
        // that the first samples are not drawn against limits they never had.
        if (narrowing == Narrowing::allowed) {
            ++m_state->m_followFilling;
        }
        wanted = chart_model::RoundLimits(dataLow, dataHigh);
        m_state->m_narrowSteps = 0;
    } else if (dataLow < low || dataHigh > high || !std::isfinite(high - low)) {
        wanted = chart_model::RoundLimits(std::min(low, dataLow), std::max(high, dataHigh));
        m_state->m_narrowSteps = 0;
    } else if (m_state->m_scaleMode == scaleFollow && narrowing == Narrowing::allowed) {
        if (dataHigh - dataLow < (high - low) / 2.0) {
            if (++m_state->m_narrowSteps >= VisibleSteps()) {
                m_state->m_narrowSteps = 0;
                wanted = chart_model::RoundLimits(dataLow, dataHigh);
            }
        } else {
            m_state->m_narrowSteps = 0;
        }
    }
    if (!wanted || (wanted->lower == low && wanted->upper == high)) {
        return false;
    }
    if (turned) {
        SetLimitsInForce(wanted->upper, wanted->lower);
    } else {
        SetLimitsInForce(wanted->lower, wanted->upper);
    }
    ApplyLayout();
    return true;
}

void CStripChartCtrl::WidenToStep(double& low, double& high, std::uint64_t step) const {
    // Every trace's finite minimum and maximum of the stored step.
    for (int t = 0; t < GetTraceCount(); ++t) {
        const double stepLow = m_state->m_history.GetMin(t, step);
        const double stepHigh = m_state->m_history.GetMax(t, step);
        if (std::isfinite(stepLow)) {
            low = std::min(low, stepLow);
        }
        if (std::isfinite(stepHigh)) {
            high = std::max(high, stepHigh);
        }
    }
}

// --- Pause and look back ----------------------------------------------------------------------

std::uint64_t CStripChartCtrl::ViewEnd() const {
    if (!m_state->m_frozen) {
        return m_state->m_history.GetAppendedCount();
    }
    return std::clamp(
        m_state->m_viewEnd,
        std::min(m_state->m_history.GetFirst() + 1, m_state->m_history.GetAppendedCount()),
        m_state->m_history.GetAppendedCount());
}

void CStripChartCtrl::Freeze(BOOL freeze) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::Freeze");
    if (freeze) {
        if (!m_state->m_frozen) {
            m_state->m_viewEnd = m_state->m_history.GetAppendedCount();
            m_state->m_frozen = TRUE;
            if (m_state->m_pauseMark && GetSafeHwnd()) {
                InvalidateRect(nullptr, FALSE); // the mark shows at once
            }
        }
        return;
    }
    ScrollToLive();
}

BOOL CStripChartCtrl::IsFrozen() const {
    return m_state->m_frozen;
}

void CStripChartCtrl::ScrollHistory(long long steps) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ScrollHistory");
    if (!m_state->m_frozen) {
        return;
    }
    const long long end = static_cast<long long>(ViewEnd());
    const long long lowest = static_cast<long long>(
        std::min(m_state->m_history.GetFirst() + 1, m_state->m_history.GetAppendedCount()));
    const long long highest = static_cast<long long>(m_state->m_history.GetAppendedCount());
    // Compared with the room left before moving, so that no count of steps,
    // however large either way, overflows.
    long long moved = end;
    if (steps > 0) {
        moved = steps >= end - lowest ? lowest : end - steps;
    } else if (steps < 0) {
        moved = steps <= end - highest ? highest : end - steps;
    }
    m_state->m_viewEnd = static_cast<std::uint64_t>(std::clamp(moved, lowest, highest));
    ViewChanged();
}

long long CStripChartCtrl::GetScrollOffset() const {
    return static_cast<long long>(m_state->m_history.GetAppendedCount() - ViewEnd());
}

void CStripChartCtrl::ScrollToLive() {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ScrollToLive");
    const bool wasFrozen = m_state->m_frozen != FALSE;
    m_state->m_frozen = FALSE;
    if (!wasFrozen) {
        return;
    }
    m_state->m_narrowSteps = 0;
    if (m_state->m_scaleMode != scaleFixed) {
        ApplyScaleMode(Narrowing::notAllowed);
    }
    RebuildDisplay(TraceOnRebuild::redrawFromHistory);
}

// --- Time axis ---------------------------------------------------------------------------------

void CStripChartCtrl::SetStepInterval(double seconds) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetStepInterval");
    m_state->m_stepInterval = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    SettingChanged(m_state->m_timeLabels != timeLabelsSpan ? LayoutEffect::changed
                                                           : LayoutEffect::unchanged);
}

// --- The feed ------------------------------------------------------------------------------------

BOOL CStripChartCtrl::AttachFeed(CSampleFeed* feed) {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::AttachFeed", FALSE);
    if (feed != nullptr && feed == m_state->m_feed) {
        return TRUE;
    }
    if (feed != nullptr && !feed->ClaimConsumer(this)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    DetachFeed();
    m_state->m_feed = feed;
    ConnectFeed();
    return TRUE;
}

void CStripChartCtrl::DetachFeed() {
    if (m_state->m_feed == nullptr) {
        return;
    }
    // What the feed holds for us now is shown, as a step of its own.
    FinishGatheredStep();
    StopStepTimer();
    m_state->m_envelope.Reset();
    m_state->m_feed->ReleaseConsumer(this);
    m_state->m_feed = nullptr;
}

void CStripChartCtrl::FinishGatheredStep() {
    // Before the first rebuild nothing is taken: the rows wait in the feed.
    if (m_state->m_feed == nullptr || !m_state->m_traceImage.GetSafeHdc()) {
        return;
    }
    if (FeedStepRate() == 0.0) {
        TakeRowsAsSteps();
        return;
    }
    m_state->m_feed->Drain(
        [&](const double* cells, std::size_t count, std::size_t columnStride, int given) {
            m_state->m_envelope.AddColumns(cells, count, columnStride, given);
        });
    TakeEnvelopeStep();
}

void CStripChartCtrl::TakeEnvelopeStep() {
    if (m_state->m_envelope.IsEmpty()) {
        return;
    }
    const CChartStep step = m_state->m_envelope.GetStep();
    if (m_state->m_traceImage.GetSafeHdc()) {
        m_state->m_lastSample = step.values[0];
    }
    TakeStep(step);
    m_state->m_envelope.Reset();
}

void CStripChartCtrl::ConnectFeed() {
    if (m_state->m_feed == nullptr || !GetSafeHwnd()) {
        return;
    }
    m_state->m_feed->SetWake(&PostFeedWake, reinterpret_cast<std::uintptr_t>(GetSafeHwnd()));
    if (m_state->m_feed->ArmWake()) {
        DrainFeed();
    }
}

void CStripChartCtrl::SetStepRate(double stepsPerSecond) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetStepRate");
    const double given = std::isnan(stepsPerSecond) ? -1.0 : stepsPerSecond;
    const double before = FeedStepRate();
    const bool changed = (given < 0.0 ? kDefaultFeedStepRate : given) != before;
    if (changed) {
        // What was gathered at the old rate is a step of its own.
        FinishGatheredStep();
    }
    m_state->m_stepRate = given;
    if (changed && m_state->m_feed != nullptr && GetSafeHwnd()) {
        // Taken up again at the new rate, as when the chart goes idle.
        StopStepTimer();
        if (m_state->m_feed->ArmWake()) {
            DrainFeed();
        }
    }
}

double CStripChartCtrl::GetStepRate() const {
    return FeedStepRate();
}

double CStripChartCtrl::FeedStepRate() const {
    return m_state->m_stepRate < 0.0 ? kDefaultFeedStepRate : m_state->m_stepRate;
}

LRESULT CStripChartCtrl::OnFeedWake(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    DrainFeed();
    return 0;
}

void CStripChartCtrl::DrainFeed() {
    if (m_state->m_feed == nullptr) {
        return;
    }
    if (FeedStepRate() == 0.0) {
        TakeRowsAsSteps();
        // Rows that came meanwhile are taken on the step clock, not by posting
        // again: the loop serves posted messages before input, quit, paints
        // and timers, so a fast producer would hold it for as long as it
        // pushes. The wake stays unarmed while the clock runs.
        if (m_state->m_feed->HasRows() || m_state->m_feed->ArmWake()) {
            StartStepTimer();
        }
        return;
    }
    m_state->m_feed->Drain(
        [&](const double* cells, std::size_t count, std::size_t columnStride, int given) {
            m_state->m_envelope.AddColumns(cells, count, columnStride, given);
        });
    if (m_state->m_idleSteps && !m_state->m_stepTimerRunning) {
        // The source speaks again: the steps it was silent for are gaps.
        CatchUpIdleSteps();
        StopIdleTimer();
    }
    StartStepTimer();
}

void CStripChartCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStepTimer) {
        OnStepTimer();
    } else if (nIDEvent == kIdleTimer) {
        CatchUpIdleSteps();
    } else if (nIDEvent == kLegendTimer) {
        KillTimer(kLegendTimer);
        m_state->m_legendTimerRunning = false;
        RefreshLegendValues();
    } else {
        Default();
    }
}

std::size_t CStripChartCtrl::TakeRowsAsSteps() {
    // One step per row. Beyond the first few of a run, the steps go into the
    // history undrawn and the picture catches up once at the end, so a burst
    // costs one redraw however many rows it holds.
    constexpr std::size_t drawnOneByOne = 4;
    const int width = m_state->m_feed->GetValuesPerRow();
    std::size_t taken = 0;
    m_state->m_feed->Drain([&](const double* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++taken) {
            const double* row = rows + i * static_cast<std::size_t>(width);
            if (m_state->m_traceImage.GetSafeHdc()) {
                m_state->m_lastSample = row[0];
            }
            CChartStep step;
            step.values = row;
            step.traces = std::min(width, GetTraceCount());
            m_state->m_deferDrawing = taken >= drawnOneByOne;
            TakeStep(step);
        }
    });
    CatchUpDrawing();
    return taken;
}

void CStripChartCtrl::OnStepTimer() {
    if (m_state->m_feed == nullptr) {
        StopStepTimer();
        return;
    }
    if (m_state->m_stepTimerHalfPeriod) {
        // The first step came half a period in; the rest a period apart.
        m_state->m_stepTimerHalfPeriod = false;
        SetTimer(kStepTimer, static_cast<UINT>(std::min(StepPeriodMs(), 1e9)));
    }
    if (FeedStepRate() == 0.0) {
        if (TakeRowsAsSteps() == 0) {
            StopStepTimer();
            if (m_state->m_feed->ArmWake()) {
                DrainFeed();
            }
        }
        return;
    }
    m_state->m_feed->Drain(
        [&](const double* cells, std::size_t count, std::size_t columnStride, int given) {
            m_state->m_envelope.AddColumns(cells, count, columnStride, given);
        });
    if (m_state->m_envelope.IsEmpty()) {
        if (m_state->m_idleSteps && !m_state->m_silentStepPending) {
            // One empty period is the clock's drift against a source at
            // its rate, or a sample a little late: it is left out, as
            // without idle steps. A second in a row is silence.
            m_state->m_silentStepPending = true;
            return;
        }
        // Nothing came for a whole step: sleep until a push wakes us.
        StopStepTimer();
        if (m_state->m_idleSteps) {
            // Both silent periods are gaps; the slow timer keeps time meanwhile.
            TakeGapSteps(2);
            m_state->m_lastStepTick = ::GetTickCount();
            StartIdleTimer();
        }
        if (m_state->m_feed->ArmWake()) {
            DrainFeed();
        }
        return;
    }
    m_state->m_silentStepPending = false;
    TakeEnvelopeStep();
    m_state->m_lastStepTick = ::GetTickCount();
}

void CStripChartCtrl::StartStepTimer() {
    if (m_state->m_stepTimerRunning || !GetSafeHwnd()) {
        return;
    }
    const double rate = FeedStepRate();
    const double ms = StepPeriodMs();
    // With idle steps the clock starts on the sample that woke it, and a
    // source at the step rate sends the next one a period later: the steps'
    // ends would fall on its samples, and one a little early or late would
    // leave a step empty. Half a period first puts the ends between them.
    m_state->m_stepTimerHalfPeriod = m_state->m_idleSteps && rate > 0.0;
    const double first =
        m_state->m_stepTimerHalfPeriod ? std::max(kShortestStepMs, std::round(ms / 2.0)) : ms;
    SetTimer(kStepTimer, static_cast<UINT>(std::min(first, 1e9)));
    m_state->m_stepTimerRunning = true;
}

double CStripChartCtrl::StepPeriodMs() const {
    // At a rate of 0 the clock only takes up rows that keep coming.
    const double rate = FeedStepRate();
    return rate == 0.0 ? kShortestStepMs : std::max(kShortestStepMs, std::round(1000.0 / rate));
}

void CStripChartCtrl::StopStepTimer() {
    if (m_state->m_stepTimerRunning && GetSafeHwnd()) {
        KillTimer(kStepTimer);
    }
    m_state->m_stepTimerRunning = false;
    m_state->m_stepTimerHalfPeriod = false;
    m_state->m_silentStepPending = false;
}

// --- Traces that start where the data does -----------------------------------------------------

void CStripChartCtrl::SetHonestStart(BOOL honest) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetHonestStart");
    m_state->m_honestStart = honest ? TRUE : FALSE;
    if (m_state->m_traceImage.GetSafeHdc()) {
        RedrawTraceFromHistory();
        InvalidateRect(nullptr, TRUE);
    }
}

BOOL CStripChartCtrl::GetHonestStart() const {
    return m_state->m_honestStart;
}

// --- Labels at any magnitude
// ----------------------------------------------------------------------

void CStripChartCtrl::SetLabelMode(LabelMode mode) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetLabelMode");
    m_state->m_labelMode = mode == labelAutomatic ? labelAutomatic : labelFixedDecimals;
    SettingChanged(LayoutEffect::changed);
}

CStripChartCtrl::LabelMode CStripChartCtrl::GetLabelMode() const {
    return m_state->m_labelMode;
}

void CStripChartCtrl::ShowGridLabels(BOOL show) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ShowGridLabels");
    m_state->m_gridLabels = show ? TRUE : FALSE;
    SettingChanged(LayoutEffect::changed);
}

bool CStripChartCtrl::UsesMeasuredMargin() const {
    return m_state->m_labelMode == labelAutomatic || m_state->m_gridLabels;
}

chart_model::AxisLabelTexts CStripChartCtrl::ScaleLabelTexts() const {
    const std::array<double, 5> values =
        chart_model::QuarterValues(m_state->m_lowerLimit, m_state->m_upperLimit);
    return m_state->m_labelMode == labelAutomatic
               ? chart_model::AutomaticAxisLabels(values)
               : chart_model::FixedAxisLabels(values, m_state->m_decimals);
}

// --- Time labels
// ------------------------------------------------------------------------------------

void CStripChartCtrl::SetTimeLabels(TimeLabels labels) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetTimeLabels");
    m_state->m_timeLabels = labels;
    SettingChanged(LayoutEffect::changed);
}

CStripChartCtrl::TimeLabels CStripChartCtrl::GetTimeLabels() const {
    return m_state->m_timeLabels;
}

void CStripChartCtrl::SetNewestStepTime(double epochSeconds) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetNewestStepTime");
    if (!std::isfinite(epochSeconds)) {
        return;
    }
    const std::uint64_t appended = m_state->m_history.GetAppendedCount();
    m_state->m_wallClockStep = appended > 0 ? appended - 1 : 0;
    m_state->m_newestWallClock = epochSeconds;
    if (UsesTimeAxis()) {
        RefreshTimeAxis();
    }
}

bool CStripChartCtrl::UsesTimeAxis() const {
    return m_state->m_timeLabels != timeLabelsSpan && m_state->m_stepInterval > 0.0;
}

// --- Time that moves
// ----------------------------------------------------------------------------------

void CStripChartCtrl::SetIdleSteps(BOOL idle) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetIdleSteps");
    m_state->m_idleSteps = idle ? TRUE : FALSE;
    m_state->m_lastStepTick = ::GetTickCount();
    if (!m_state->m_idleSteps) {
        StopIdleTimer();
    }
}

void CStripChartCtrl::CatchUpIdleSteps() {
    const double rate = FeedStepRate();
    if (!m_state->m_idleSteps || m_state->m_feed == nullptr || !(rate > 0.0)) {
        StopIdleTimer();
        return;
    }
    if (m_state->m_history.GetAppendedCount() == 0) {
        return; // time starts with the first step
    }
    // The step periods that passed since the last step, each a gap.
    const double periodMs = std::max(kShortestStepMs, std::round(1000.0 / rate));
    const DWORD elapsed = ::GetTickCount() - m_state->m_lastStepTick;
    const auto missed = static_cast<std::uint64_t>(static_cast<double>(elapsed) / periodMs);
    if (missed == 0) {
        return;
    }
    TakeGapSteps(missed);
    m_state->m_lastStepTick += static_cast<DWORD>(static_cast<double>(missed) * periodMs);
}

void CStripChartCtrl::TakeGapSteps(std::uint64_t count) {
    if (!m_state->m_traceImage.GetSafeHdc()) {
        return;
    }
    CChartStep gap; // no traces and no samples: a gap in every trace
    gap.samples = 0;
    if (count < static_cast<std::uint64_t>(VisibleSteps()) + 1 || m_state->m_frozen) {
        for (std::uint64_t i = 0; i < count; ++i) {
            TakeStep(gap);
        }
        return;
    }
    // More than the plot shows: the picture is all gaps, drawn once.
    for (std::uint64_t i = 0; i < count; ++i) {
        m_state->m_history.Append(gap);
    }
    for (CState::CTrace& trace : m_state->m_traces) {
        trace.previous = kGap;
    }
    if (m_state->m_scaleMode != scaleFixed) {
        ApplyScaleMode(Narrowing::notAllowed);
    }
    RebuildDisplay(TraceOnRebuild::redrawFromHistory);
}

void CStripChartCtrl::StartIdleTimer() {
    if (m_state->m_idleTimerRunning || !GetSafeHwnd()) {
        return;
    }
    SetTimer(kIdleTimer, kIdleTimerMs);
    m_state->m_idleTimerRunning = true;
}

void CStripChartCtrl::StopIdleTimer() {
    if (m_state->m_idleTimerRunning && GetSafeHwnd()) {
        KillTimer(kIdleTimer);
    }
    m_state->m_idleTimerRunning = false;
}

// --- Legend values
// ------------------------------------------------------------------------------------

void CStripChartCtrl::ShowLegendValues(BOOL show) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::ShowLegendValues");
    m_state->m_legendValues = show ? TRUE : FALSE;
    if (m_state->m_showLegend) {
        SettingChanged(LayoutEffect::unchanged);
    }
}

void CStripChartCtrl::RefreshLegendValues() {
    if (!m_state->m_scaleImage.IsReady() || !m_state->m_showLegend) {
        return;
    }
    const DWORD now = ::GetTickCount();
    if (now - m_state->m_legendDrawnTick < kLegendValuesMs) {
        // Too soon to be read: once more when the time is up.
        if (!m_state->m_legendTimerRunning && GetSafeHwnd()) {
            SetTimer(kLegendTimer, kLegendValuesMs - (now - m_state->m_legendDrawnTick));
            m_state->m_legendTimerRunning = true;
        }
        return;
    }
    DrawLegendLine(m_state->m_scaleImage.GetDC());
    InvalidateRect(nullptr, TRUE);
}

CString CStripChartCtrl::LegendValueText(int trace) const {
    const std::uint64_t appended = m_state->m_history.GetAppendedCount();
    // Nothing stored: none made yet, or the history was cleared.
    if (m_state->m_history.GetStoredCount() == 0) {
        return CString();
    }
    double value = m_state->m_history.GetValue(trace, appended - 1);
    if (m_state->m_idleSteps) {
        // Steps the clock made while the source was silent are gaps of time,
        // not of the data: the value before them stands while it is in view.
        const auto reach = static_cast<std::uint64_t>(std::max(1, VisibleSteps()));
        const std::uint64_t oldest =
            std::max(m_state->m_history.GetFirst(), appended - std::min(appended, reach));
        for (std::uint64_t step = appended - 1; std::isnan(value) && step > oldest;) {
            value = m_state->m_history.GetValue(trace, --step);
        }
    }
    if (std::isnan(value)) {
        return CString();
    }
    const chart_model::AxisLabelTexts scale = ScaleLabelTexts();
    if (scale.notation == chart_model::LabelNotation::fixedDecimals) {
        const double one[] = {value};
        return chart_model::FixedAxisLabels(one, scale.decimals + 1).texts.front();
    }
    // One digit more than the scale, in its notation.
    const double scaled =
        static_cast<double>(static_cast<long double>(value) / std::pow(10.0L, scale.exponent));
    const double one[] = {scaled};
    std::string text = chart_model::FixedAxisLabels(one, scale.decimals + 1).texts.front().str();
    CString written(std::move(text));
    if (scale.notation == chart_model::LabelNotation::siPrefix) {
        // The prefix, as the scale's texts end in it.
        const std::string& first = scale.texts.front().str();
        written += CString(std::string_view(first).substr(first.rfind(' ')));
    } else if (scale.notation == chart_model::LabelNotation::sharedExponent) {
        written += "e";
        written += CString(std::to_string(scale.exponent));
    }
    return written;
}
