#include "chart/strip_chart_ctrl.h"

#include "platform/afx/window/afx_window_dc.h"

namespace {

// The chart's window class, registered by the first Create in the process and
// reused by every later chart.
CString& ChartClassName() {
    static CString name;
    return name;
}

constexpr int kAxisFontHeight = 14;
constexpr int kAxisFontWeight = 300;
constexpr int kUpwardEscapement = 900;
constexpr int kLabelGap = 4;

} // namespace

BEGIN_MESSAGE_MAP(CStripChartCtrl, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CStripChartCtrl::CStripChartCtrl()
    : m_stepPixels(chart_model::kStepPixels), m_decimals(chart_model::kDefaultDecimals),
      m_horizontalTitle(chart_model::kDefaultHorizontalTitle),
      m_verticalTitle(chart_model::kDefaultVerticalTitle),
      m_backColor(chart_model::kDefaultBackColor), m_scaleColor(chart_model::kDefaultScaleColor),
      m_traceColor(chart_model::kDefaultTraceColor), m_current(0.0),
      m_previous(chart_model::kInitialPrevious), m_newInset(chart_model::kNewInset),
      m_oldInset(chart_model::kOldInset), m_clientHeight(0), m_clientWidth(0), m_plotHeight(0),
      m_plotWidth(0), m_lowerLimit(chart_model::kDefaultLowerLimit),
      m_upperLimit(chart_model::kDefaultUpperLimit), m_span(m_upperLimit - m_lowerLimit),
      m_pixelsPerUnit(0.0), m_tracePen(PS_SOLID, 0, m_traceColor), m_backBrush(m_backColor),
      m_oldScaleBitmap(nullptr), m_oldTraceBitmap(nullptr) {}

CStripChartCtrl::~CStripChartCtrl() {
    // Our bitmaps must leave their surfaces before they are deleted; the members
    // are then released in reverse order of declaration.
    if (m_oldScaleBitmap) {
        m_scaleDC.SelectObject(m_oldScaleBitmap);
    }
    if (m_oldTraceBitmap) {
        m_traceDC.SelectObject(m_oldTraceBitmap);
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
        RebuildDisplay();
    }
    return created;
}

void CStripChartCtrl::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
    CRect client;
    GetClientRect(&client);
    const chart_model::Layout layout = chart_model::ComputeLayout(client, m_span);
    m_clientRect = layout.clientRect;
    m_clientHeight = layout.clientHeight;
    m_clientWidth = layout.clientWidth;
    m_plotRect = layout.plotRect;
    m_plotHeight = layout.plotHeight;
    m_plotWidth = layout.plotWidth;
    m_pixelsPerUnit = layout.pixelsPerUnit;
}

void CStripChartCtrl::SetLimits(double lower, double upper, int decimals) {
    m_decimals = decimals;
    m_lowerLimit = lower;
    m_upperLimit = upper;
    m_span = upper - lower;
    m_pixelsPerUnit = chart_model::PixelsPerUnit(m_plotHeight, m_span);
    RebuildDisplay();
}

void CStripChartCtrl::SetHorizontalTitle(CString title) {
    m_horizontalTitle = std::move(title);
    RebuildDisplay();
}

void CStripChartCtrl::SetVerticalTitle(CString title) {
    m_verticalTitle = std::move(title);
    RebuildDisplay();
}

void CStripChartCtrl::SetScaleColor(COLORREF color) {
    m_scaleColor = color;
    RebuildDisplay();
}

void CStripChartCtrl::SetTraceColor(COLORREF color) {
    m_traceColor = color;
    m_tracePen.DeleteObject();
    m_tracePen.Attach(::CreatePen(PS_SOLID, 0, color));
    RebuildDisplay();
}

void CStripChartCtrl::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_backBrush.DeleteObject();
    m_backBrush.Attach(::CreateSolidBrush(color));
    RebuildDisplay();
}

void CStripChartCtrl::CreateImage(CDC& reference, CDC& image, CBitmap& bitmap, CBitmap*& previous) {
    image.Attach(::CreateCompatibleDC(reference.GetSafeHdc()));
    bitmap.Attach(::CreateCompatibleBitmap(reference.GetSafeHdc(), m_clientWidth, m_clientHeight));
    previous = image.SelectObject(&bitmap);
}

void CStripChartCtrl::RebuildDisplay() {
    // The scale is drawn for the chart's window; without one there is nothing to draw on.
    if (!GetSafeHwnd()) {
        return;
    }
    // Declared so that they are released in the order: surface, fonts, pen.
    CPen scalePen(PS_SOLID, 0, m_scaleColor);
    CFont axisFont;
    CFont verticalFont;
    CClientDC reference(this);

    if (!m_scaleDC.GetSafeHdc()) {
        CreateImage(reference, m_scaleDC, m_scaleBitmap, m_oldScaleBitmap);
    }
    m_scaleDC.SetBkColor(m_backColor);
    m_scaleDC.FillRect(&m_clientRect, &m_backBrush);

    m_plotRect.left =
        chart_model::MarginPlotLeft(m_clientRect.left, m_upperLimit, m_lowerLimit, m_decimals);
    m_plotWidth = m_plotRect.Width();
    const int L = m_plotRect.left;
    const int T = m_plotRect.top;
    const int R = m_plotRect.right;
    const int B = m_plotRect.bottom;

    // Frame: its right side is column R + 1 and its bottom side row B + 1.
    CPen* previousPen = m_scaleDC.SelectObject(&scalePen);
    m_scaleDC.MoveTo(L, T);
    m_scaleDC.LineTo(R + 1, T);
    m_scaleDC.LineTo(R + 1, B + 1);
    m_scaleDC.LineTo(L, B + 1);
    m_scaleDC.LineTo(L, T);
    m_scaleDC.SelectObject(previousPen);

    const chart_model::Grid grid = chart_model::ComputeGrid(m_plotRect);
    for (long long x = grid.firstColumn; x < grid.endColumn; x += grid.spacing) {
        for (int row : grid.rows) {
            m_scaleDC.SetPixel(static_cast<int>(x), row, m_scaleColor);
        }
    }

    axisFont.CreateFont(kAxisFontHeight, 0, 0, 0, kAxisFontWeight, FALSE, FALSE, FALSE,
                        ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        FF_SWISS | DEFAULT_PITCH, "Arial");
    verticalFont.CreateFont(kAxisFontHeight, 0, kUpwardEscapement, 0, kAxisFontWeight, FALSE, FALSE,
                            FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Arial");

    CFont* previousFont = m_scaleDC.SelectObject(&axisFont);
    m_scaleDC.SetTextColor(m_scaleColor);
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_TOP);
    m_scaleDC.TextOut(L - kLabelGap, T, chart_model::LimitLabel(m_upperLimit, m_decimals));
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_BASELINE);
    m_scaleDC.TextOut(L - kLabelGap, B, chart_model::LimitLabel(m_lowerLimit, m_decimals));
    m_scaleDC.SetTextAlign(TA_LEFT | TA_TOP);
    m_scaleDC.TextOut(L, B + kLabelGap, chart_model::StartLabel());
    m_scaleDC.SetTextAlign(TA_RIGHT | TA_TOP);
    m_scaleDC.TextOut(R, B + kLabelGap, chart_model::SampleCountLabel(m_plotWidth, m_stepPixels));
    m_scaleDC.SetTextAlign(TA_CENTER | TA_TOP);
    m_scaleDC.TextOut(static_cast<int>((static_cast<long long>(L) + R) / 2), B + kLabelGap,
                      m_horizontalTitle);
    m_scaleDC.SelectObject(previousFont);

    previousFont = m_scaleDC.SelectObject(&verticalFont);
    m_scaleDC.SetTextAlign(TA_CENTER | TA_BASELINE);
    m_scaleDC.TextOut(static_cast<int>((static_cast<long long>(m_clientRect.left) + L) / 2),
                      static_cast<int>((static_cast<long long>(T) + B) / 2), m_verticalTitle);
    m_scaleDC.SelectObject(previousFont);

    if (!m_traceDC.GetSafeHdc()) {
        CreateImage(reference, m_traceDC, m_traceBitmap, m_oldTraceBitmap);
    }
    m_traceDC.SetBkColor(m_backColor);
    m_traceDC.FillRect(&m_clientRect, &m_backBrush);

    InvalidateRect(&m_clientRect, TRUE);
}

std::optional<int> CStripChartCtrl::RowOf(double value) const {
    return chart_model::RowOfValue(value, m_plotRect.bottom, m_lowerLimit, m_pixelsPerUnit);
}

double CStripChartCtrl::PushSample(double sample) {
    const double previousSample = m_current;
    m_current = sample;
    DrawNewSegment();
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, TRUE);
    }
    return previousSample;
}

void CStripChartCtrl::DrawNewSegment() {
    if (!m_traceDC.GetSafeHdc()) {
        return;
    }
    const int L = m_plotRect.left;
    const int T = m_plotRect.top;
    const int R = m_plotRect.right;
    const int B = m_plotRect.bottom;

    // Scroll rows T + 1 to B left by one step, then clear the strip that opened.
    m_traceDC.BitBlt(L, T + 1, m_plotWidth, m_plotHeight, &m_traceDC, L + m_stepPixels, T + 1,
                     SRCCOPY);
    const CRect opened(R - m_stepPixels, T, R, B);
    m_traceDC.FillRect(&opened, &m_backBrush);

    // A sample without a row (NaN) leaves a gap: no segment touches it.
    const std::optional<int> yPrev = RowOf(m_previous);
    const std::optional<int> yCur = RowOf(m_current);
    if (yPrev && yCur) {
        CPen* previousPen = m_traceDC.SelectObject(&m_tracePen);
        m_traceDC.MoveTo(R - m_oldInset, *yPrev);
        m_traceDC.LineTo(R - m_newInset, *yCur);
        m_traceDC.SelectObject(previousPen);
    }

    // Remove whatever the segment drew above the trace area (row T included)
    // and below it (row B kept).
    const bool reachesTop = (yPrev && *yPrev <= T) || (yCur && *yCur <= T);
    const bool reachesBottom = (yPrev && *yPrev >= B) || (yCur && *yCur >= B);
    if (reachesTop) {
        const CRect above(R - m_oldInset, m_clientRect.top, R - m_newInset + 1, T + 1);
        m_traceDC.FillRect(&above, &m_backBrush);
    }
    if (reachesBottom) {
        const CRect below(R - m_oldInset, B + 1, R - m_newInset + 1, m_clientRect.bottom + 1);
        m_traceDC.FillRect(&below, &m_backBrush);
    }
    m_previous = m_current;
}

void CStripChartCtrl::OnPaint() {
    CPaintDC dc(this);
    CDC composed;
    composed.Attach(::CreateCompatibleDC(dc.GetSafeHdc()));
    CBitmap image;
    image.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), m_clientWidth, m_clientHeight));
    CBitmap* previousBitmap = composed.SelectObject(&image);
    if (composed.GetSafeHdc()) {
        composed.BitBlt(0, 0, m_clientWidth, m_clientHeight, &m_scaleDC, 0, 0, SRCCOPY);
        composed.BitBlt(0, 0, m_clientWidth, m_clientHeight, &m_traceDC, 0, 0, SRCPAINT);
        dc.BitBlt(0, 0, m_clientWidth, m_clientHeight, &composed, 0, 0, SRCCOPY);
    }
    composed.SelectObject(previousBitmap);
    image.DeleteObject();
    composed.DeleteDC();
}
