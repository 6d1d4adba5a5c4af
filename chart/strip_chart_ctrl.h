#pragma once
// CStripChartCtrl: a child window showing a trace of samples that scrolls from
// right to left against a fixed vertical scale. Create it over a rectangle of a
// parent window, set its limits, titles and colours, then push samples one at a
// time. Each sample scrolls the trace left by four pixels and draws one segment
// at the right edge.
//
// The control keeps two off-screen images as large as its client area when it
// was first drawn: the scale (frame, dotted grid, labels, titles) and the trace.
// Every paint copies the scale and ORs the trace over it. Changing any setting
// redraws the scale and clears the trace.

#include "chart/chart_model.h"
#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"
#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_wnd.h"

#include <optional>

class CStripChartCtrl : public CWnd {
public:
    CStripChartCtrl();
    ~CStripChartCtrl() override;
    CStripChartCtrl(const CStripChartCtrl&) = delete;
    CStripChartCtrl& operator=(const CStripChartCtrl&) = delete;

    // Creates the chart's window over `rect` (in the parent's client
    // coordinates) with two sunken edges, and draws the scale. Returns nonzero
    // on success.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Settings: each redraws the scale and clears the trace.
    void SetLimits(double lower, double upper, int decimals);
    void SetHorizontalTitle(CString title);
    void SetVerticalTitle(CString title);
    void SetBackColor(COLORREF color);
    void SetScaleColor(COLORREF color);
    void SetTraceColor(COLORREF color);

    // Adds a sample at the right edge; returns the sample given to the previous call.
    double PushSample(double sample);

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Tests look at the two images and the geometry through this.
    friend class CStripChartCtrlInspector;

    void RebuildDisplay();
    void DrawNewSegment();
    std::optional<int> RowOf(double value) const;
    void CreateImage(CDC& reference, CDC& image, CBitmap& bitmap, CBitmap*& previous);

    // Settings. The order of declaration is also the order of construction;
    // destruction runs in reverse, releasing the images before the surfaces
    // that held them and the surfaces before the pen and brush.
    int m_stepPixels;
    int m_decimals;
    CString m_horizontalTitle;
    CString m_verticalTitle;
    COLORREF m_backColor;
    COLORREF m_scaleColor;
    COLORREF m_traceColor;
    double m_current;
    double m_previous;
    int m_newInset;
    int m_oldInset;

    // Geometry, from the layout rule and the label margin.
    int m_clientHeight;
    int m_clientWidth;
    int m_plotHeight;
    int m_plotWidth;
    double m_lowerLimit;
    double m_upperLimit;
    double m_span;
    double m_pixelsPerUnit;
    CRect m_clientRect;
    CRect m_plotRect;

    // Drawing resources.
    CPen m_tracePen;
    CBrush m_backBrush;
    CDC m_scaleDC;
    CDC m_traceDC;
    CBitmap* m_oldScaleBitmap; // not owned: the bitmap each surface held before ours
    CBitmap* m_oldTraceBitmap;
    CBitmap m_scaleBitmap;
    CBitmap m_traceBitmap;
};
