#pragma once
// What a strip chart holds: its settings, limits, layout, history, traces,
// feed and images. Only the chart's own files (and its tests) include this;
// users of the control see none of it, so the chart can grow state here
// without touching its public header.

#include "chart/chart_history.h"
#include "chart/chart_model.h"
#include "chart/envelope_pyramid.h"
#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "platform/afx/gdi/afx_memory_image.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

struct CStripChartCtrl::CState {
    struct CTrace {
        COLORREF color = 0;
        CString name;
        std::unique_ptr<CPen> pen;
        // The value the trace's next segment starts from.
        double previous = 0.0;
    };

    // Settings.
    int m_stepPixels = chart_model::kStepPixels;
    int m_decimals = chart_model::kDefaultDecimals;
    CString m_horizontalTitle = chart_model::kDefaultHorizontalTitle;
    CString m_verticalTitle = chart_model::kDefaultVerticalTitle;
    COLORREF m_backColor = chart_model::kDefaultBackColor;
    COLORREF m_scaleColor = chart_model::kDefaultScaleColor;
    double m_lastSample = 0.0; // what PushSample returns next

    // The limits: as set, and as in force (the scale mode may widen them).
    double m_lowerLimit = chart_model::kDefaultLowerLimit;
    double m_upperLimit = chart_model::kDefaultUpperLimit;
    double m_requestedLower = chart_model::kDefaultLowerLimit;
    double m_requestedUpper = chart_model::kDefaultUpperLimit;
    double m_span = chart_model::kDefaultUpperLimit - chart_model::kDefaultLowerLimit;

    // Geometry: one value, written only by ApplyLayout.
    chart_model::Layout m_layout;

    // Opt-in settings.
    BOOL m_showLegend = FALSE;
    int m_legendHeight = 0;
    BOOL m_keepTrace = FALSE;
    ScaleMode m_scaleMode = scaleFixed;
    int m_narrowSteps = 0;    // steps in a row that used less than half the span
    double m_stepRate = -1.0; // negative: not given
    double m_stepInterval = 0.0;
    UINT m_exportColumns = 0;         // ExportColumns flags
    std::size_t m_historySetting = 0; // 0: what fits the plot
    BOOL m_frozen = FALSE;
    std::uint64_t m_viewEnd = 0; // while frozen: one past the newest step in view
    std::uint64_t m_sampleCount = 0;
    BOOL m_honestStart = FALSE;
    LabelMode m_labelMode = labelFixedDecimals;
    BOOL m_gridLabels = FALSE;
    int m_followFilling = 0; // steps with data in view since the follow scale started
    TimeLabels m_timeLabels = timeLabelsSpan;
    std::optional<double> m_newestWallClock; // seconds since the epoch of step m_wallClockStep
    std::uint64_t m_wallClockStep = 0;
    int m_titleBaseline = 0; // the vertical title's column with a measured margin
    // What the time axis strip shows, to redraw it only on change, and whether
    // it was drawn live and relative (the same until a rebuild).
    CString m_drawnTimeAxis;
    std::uint64_t m_spanLabelZoom = 1; // the zoom the span label was drawn for
    bool m_timeAxisDrawnLive = false;
    BOOL m_idleSteps = FALSE;
    DWORD m_lastStepTick = 0; // when the step clock last made a step
    bool m_idleTimerRunning = false;
    BOOL m_legendValues = FALSE;
    BOOL m_legendWrap = FALSE;
    int m_legendLines = 1;       // lines the legend takes, with m_legendWrap
    int m_labelMarginFloor = 0;  // SetLabelMargin
    int m_labelMarginNeeded = 0; // the margin the chart's own rule gave last
    BOOL m_pauseMark = FALSE;
    DWORD m_legendDrawnTick = 0;
    bool m_legendTimerRunning = false;
    double m_seenLow =
        std::numeric_limits<double>::infinity(); // finite samples seen, for the grow mode
    double m_seenHigh = -std::numeric_limits<double>::infinity();

    // Zoom, readout and mouse.
    std::uint64_t m_zoom = 1; // history steps per drawn column
    bool m_readoutShown = false;
    CPoint m_readoutPoint;
    BOOL m_mouseEnabled = FALSE;
    bool m_trackingLeave = false; // WM_MOUSELEAVE asked for
    bool m_dragging = false;
    CPoint m_dragFrom;
    std::uint64_t m_dragViewEnd = 0;
    int m_wheelRemainder = 0; // a fine wheel's turn short of a notch

    // Data.
    CChartHistory m_history;
    // The envelopes of aligned blocks of the history's steps, fed the same calls.
    CEnvelopePyramid m_pyramid;
    std::vector<BinEnvelope> m_binScratch; // two bins of every trace, reused
    CStepEnvelope m_envelope;
    std::vector<double> m_stepValues; // one step's values, reused
    std::vector<CTrace> m_traces;     // trace 0 always exists
    CSampleFeed* m_feed = nullptr;    // not owned
    bool m_stepTimerRunning = false;
    bool m_stepTimerHalfPeriod = false; // the clock's first tick comes half a period in
    bool m_silentStepPending = false;   // idle steps: the last period brought nothing
    bool m_deferDrawing = false;        // steps go into the history undrawn...
    bool m_traceBehind = false;         // ...and the trace, or the scale too, is drawn again after
    bool m_scaleBehind = false;
    bool m_trimAfterPaint = false; // the images were made again at a new size
    bool m_imagesFailed = false;   // the last attempt to make the images at this size failed

    // Drawing resources.
    CBrush m_backBrush{chart_model::kDefaultBackColor};
    CMemoryImage m_scaleImage; // both as large as the client area, or both absent
    CMemoryImage m_traceImage;
};
