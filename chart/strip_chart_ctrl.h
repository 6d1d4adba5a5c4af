#pragma once
// CStripChartCtrl: a child window showing traces of samples that scroll from
// right to left against a vertical scale. Create it over a rectangle of a
// parent window, set its limits, titles and colours, then push samples. Each
// step scrolls the traces left by four pixels and draws one segment per trace
// at the right edge.
//
// The control keeps two off-screen images as large as its client area: the
// scale (frame, dotted grid, labels, titles, legend) and the traces. Every
// paint copies the scale and ORs the traces over it.
//
// A chart that uses none of the calls marked "opt-in" behaves as the classic
// control: changing any setting redraws the scale and clears the trace; one
// trace, fixed limits, one step per PushSample. It keeps a history of the
// steps that fit its plot, so that when its client area changes size both
// images are made again at the new size, the scale is redrawn for it and the
// trace is drawn again from the history: exactly the picture that pushing the
// same steps into a fresh chart of that size gives.
//
// Colours are COLORREF, 0x00BBGGRR (red in the lowest byte; RGB() builds one).
// Values are doubles in the caller's units; a NaN leaves a gap in its trace.
//
// Threads: every member function is for the thread that created the window
// (the UI thread), except that a CSampleFeed attached with AttachFeed may be
// pushed into from any thread (see chart/sample_feed.h); the chart drains it on
// the UI thread when the feed wakes it with a posted message. A call that
// changes the chart, made from another thread, stops the program naming the
// call when the platform's checks are built in (the debug, sanitize and tsan
// presets); otherwise it does nothing and fails: PushSample returns NaN,
// AddTrace -1, SaveImage and ExportHistory FALSE, the setters leave the chart
// unchanged, and GetLastError() gives ERROR_INVALID_THREAD_ID.

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"
#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_wnd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class CMemoryImage;
class CSampleFeed;
struct CChartStep;
namespace chart_model {
struct StepGeometry;
}
struct BinEnvelope;

class CStripChartCtrl : public CWnd {
public:
    // How the vertical limits are chosen.
    enum ScaleMode {
        scaleFixed,  // the limits given to SetLimits (the default)
        scaleGrow,   // widened to take in every sample seen, never narrowed
        scaleFollow, // fitted to the samples in view: widened at once, narrowed
                     // after a whole plot width of steps used less than half the span
    };

    // Most traces a chart holds (trace 0 included).
    static constexpr int kMaxTraces = 32;
    // Longest history SetHistoryLength accepts.
    static constexpr std::size_t kMaxHistoryLength = std::size_t{1} << 26;
    // The step rate a chart fed from a CSampleFeed uses unless SetStepRate says otherwise.
    static constexpr double kDefaultFeedStepRate = 60.0;

    // Settings as the classic control has them: limits -10...10 with 3
    // decimals, titles "Samples" and "Y units", black background, scale
    // 0xFFFF00, trace 0 white. No window exists until Create.
    CStripChartCtrl();
    ~CStripChartCtrl() override;
    CStripChartCtrl(const CStripChartCtrl&) = delete;
    CStripChartCtrl& operator=(const CStripChartCtrl&) = delete;

    // Creates the chart's window over `rect` (in the parent's client
    // coordinates) with two sunken edges, which take room from the client
    // area, and draws the scale. Returns nonzero on success; on failure the
    // object has no window and every other call only stores its values.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // --- Settings ---------------------------------------------------------------
    // Each redraws the scale and clears the trace (or draws it again from the
    // history, with SetKeepTraceOnChange). Before Create they only store.

    // `lower` is shown at the plot's bottom edge and `upper` at its top (turned
    // around, the trace is drawn upside down); `decimals` digits after the point
    // in the two limit labels, held to 0...64. Equal or non-finite limits are
    // accepted and draw nothing off the plot. In the grow and follow modes these
    // are the limits to start from.
    void SetLimits(double lower, double upper, int decimals);
    // Title centred under the plot / reading upwards left of it.
    void SetHorizontalTitle(CString title);
    void SetVerticalTitle(CString title);
    // Background of both images (and of every fill); frame, grid and labels;
    // trace 0's colour.
    void SetBackColor(COLORREF color);
    void SetScaleColor(COLORREF color);
    void SetTraceColor(COLORREF color);

    // The limits in force: those of SetLimits, or the ones the scale mode chose.
    void GetLimits(double& lower, double& upper) const;

    // --- Samples ---------------------------------------------------------------
    // One step: scrolls, draws trace 0's segment from the previous sample to
    // this one (the other traces get a gap for the step) and asks for a
    // repaint. Returns the sample given to the previous call (0.0 before the
    // first). Before Create it only stores the sample.
    double PushSample(double sample);
    // Opt-in. One step for every trace at once: values[i] for trace i; traces
    // from `count` on get a gap, values beyond the trace count are ignored.
    // Scrolls once and draws one segment per trace. Does nothing before Create.
    void PushSamples(const double* values, int count);

    // --- Traces (opt-in) ---------------------------------------------------------
    // Adds a trace drawn in `color` and named `name` (legend, CSV header);
    // returns its index (1, 2, ...), or -1 when kMaxTraces exist. Its earlier
    // steps are gaps. Trace 0 always exists, named "Trace 1" until renamed.
    int AddTrace(COLORREF color, CString name);
    int GetTraceCount() const;
    // Renames or recolours trace `trace` (0 included); an index out of range
    // does nothing. Redraws like the settings above.
    void SetTraceName(int trace, CString name);
    CString GetTraceName(int trace) const;
    void SetTraceColor(int trace, COLORREF color);
    COLORREF GetTraceColor(int trace) const;
    // Shows a legend of the traces' names and colours above the plot, right
    // aligned; the top margin grows by one line of the label font and the plot
    // shrinks by as much. Off by default.
    void ShowLegend(BOOL show);

    // --- History (opt-in beyond the default) -----------------------------------------
    // Steps kept: 0 (the default) keeps what fits the plot, following its
    // size; otherwise up to kMaxHistoryLength (larger values are held there).
    // Setting it keeps the newest steps and allocates; pushing never does.
    void SetHistoryLength(std::size_t steps);
    std::size_t GetHistoryLength() const;
    // Steps stored now, and steps made since Create.
    std::size_t GetHistoryCount() const;
    std::uint64_t GetStepCount() const;
    // Samples the chart has taken in since Create: one per PushSample and
    // PushSamples, one per row drained from an attached feed.
    std::uint64_t GetSampleCount() const;
    // When set, setting changes (limits, titles, colours, names, legend) draw
    // the trace again from the history instead of clearing it. Off by default.
    void SetKeepTraceOnChange(BOOL keep);

    // --- Scale from the data (opt-in) ---------------------------------------------
    // Grow and follow round the limits outwards to multiples of 1, 2 or 5 x 10^n
    // and draw the trace again from the history whenever they change. The
    // decimals of the labels stay those of SetLimits. Non-finite samples are
    // left out.
    void SetScaleMode(ScaleMode mode);
    ScaleMode GetScaleMode() const;

    // --- Feed from any thread (opt-in) ----------------------------------------------
    // Drains `feed` on the UI thread whenever it wakes the chart (a posted
    // message); nullptr detaches. The feed's row width should be the trace
    // count (values beyond it are ignored). The feed must outlive the
    // attachment; the chart detaches itself when its window is destroyed.
    void AttachFeed(CSampleFeed* feed);
    // Steps per second for samples from the feed: each step then shows the
    // envelope of the samples it stands for (the segment goes to the step's
    // last value, a vertical stroke covers its minimum to maximum, so a
    // one-sample spike is never hidden). 0 makes one step per sample; a
    // negative value restores the default, kDefaultFeedStepRate. The step clock
    // is a window timer: periods are whole milliseconds, at least 10. Direct
    // pushes (PushSample, PushSamples) are one step each whatever the rate.
    void SetStepRate(double stepsPerSecond);
    double GetStepRate() const;

    // --- Time axis (opt-in) ---------------------------------------------------------
    // Seconds between steps. When positive, the horizontal labels read as time:
    // "0" on the left and, on the right, the span the plot covers in ms, s or
    // min, chosen so that the number is 1...999 ("250 ms", "4.2 s", "12 min").
    // 0 (the default) labels the number of steps across the plot.
    void SetStepInterval(double seconds);

    // --- Pause and look back (opt-in) --------------------------------------------------
    // Freezing keeps the picture still while steps keep going into the history
    // (limits are not changed while frozen). Unfreezing jumps to the newest steps.
    void Freeze(BOOL freeze);
    BOOL IsFrozen() const;
    // While frozen, moves the view `steps` steps back in time (negative:
    // forward), held between the oldest stored step and the newest.
    void ScrollHistory(long long steps);
    // Steps between the newest step in view and the newest stored (0 when live).
    long long GetScrollOffset() const;
    // Shows the newest steps again and unfreezes.
    void ScrollToLive();

    // --- Zoom over the whole history (opt-in) ---------------------------------------------
    // Each drawn step (four pixels) stands for `stepsPerColumn` steps of the
    // history: 1 (the default) is the classic picture; 2, 5, 10, 20, ... up to
    // the whole history in one plot width. Columns are bins aligned to absolute
    // step numbers, [n * stepsPerColumn, (n + 1) * stepsPerColumn), so a push
    // never re-bins what is drawn: the newest bin fills as steps come and a new
    // column opens when a bin starts. A bin is drawn as its envelope, per
    // trace: the segment from the previous bin's last value to its own last
    // value and a vertical stroke from its minimum to its maximum, so a spike
    // one step long is seen at every zoom; a bin with no value is a gap. The
    // picture equals that of a fresh chart pushed the same steps at the same
    // zoom. 0 counts as 1; values beyond the one that fits the history's
    // length in one plot width are held there. Works live (the newest step
    // stays at the right edge) and frozen. A frame costs the same at any zoom:
    // the chart keeps the envelopes of aligned blocks of steps beside the history.
    void SetZoom(std::uint64_t stepsPerColumn);
    std::uint64_t GetZoom() const;
    // Multiplies the zoom by `factor` (above 1: more steps per column),
    // rounded to the nearest of 1, 2, 5, 10, 20, ... and at least one of them
    // further in the factor's direction. Frozen, the steps under the column at
    // `point` (client coordinates) stay under it; live, the newest step stays
    // at the right edge and the view keeps following. A point outside the plot
    // zooms around the right edge. A factor that is not finite and positive does nothing.
    void ZoomAt(CPoint point, double factor);

    // --- Reading values (opt-in) ----------------------------------------------------------
    // What one trace shows in a column.
    struct TraceReading {
        enum Kind {
            gap,    // no value in the steps the column stands for
            single, // one sample: `value` (min and max equal it)
            range,  // several samples (zoom above 1 or a step of a feed's
                    // envelope): `min` ... `max`, and `value` the last one drawn
        };
        Kind kind = gap;
        double value = 0.0;
        double min = 0.0;
        double max = 0.0;
    };
    // What HitTest finds under a point.
    struct HitTestInfo {
        enum Where {
            inPlot,      // a column that stands for stored steps: the fields below are set
            outsidePlot, // the point is not in the plot
            noSteps,     // in the plot, but the column stands for no stored step
        };
        Where where = outsidePlot;
        // The history steps the column stands for: firstStep ... lastStep
        // (as GetStepCount numbers them, the first step made being 0).
        std::uint64_t firstStep = 0;
        std::uint64_t lastStep = 0;
        // lastStep's distance back from the newest step (0 or more) and, with
        // a step interval, its time relative to the newest step in seconds
        // (0 or less; NaN without a step interval).
        std::uint64_t stepsBack = 0;
        double secondsFromNewest = 0.0;
        // One reading per trace, traces 0 ... traceCount - 1.
        int traceCount = 0;
        TraceReading traces[kMaxTraces];
    };
    // Fills `info` for the point `point` (client coordinates) and returns
    // TRUE when it lies in a column standing for stored steps; otherwise FALSE
    // with info.where saying why (outsidePlot also before Create). The plot
    // here is the plot rectangle with its right and bottom edges included.
    // Costs the same whatever the history's length.
    BOOL HitTest(CPoint point, HitTestInfo& info) const;

    // Draws a readout over the traces at the column under `point` (client
    // coordinates): a vertical line in the scale colour and a small box with
    // the column's time (or step) and each trace's value in its colour, held
    // inside the plot. It is drawn at paint time on the composed picture and
    // never into the trace image, so pausing, scrolling, zooming and resizing
    // go on as without it, and SaveImage leaves it out; it follows the data
    // under the point as steps come. A point outside the plot hides it.
    // Hidden by default.
    void ShowReadout(CPoint point);
    // Removes the readout: the next paint is the picture without it.
    void HideReadout();
    BOOL IsReadoutShown() const;

    // --- Mouse (opt-in) -----------------------------------------------------------------
    // TRUE: hovering the plot shows the readout under the pointer and leaving
    // the window hides it (the chart asks for WM_MOUSELEAVE); the wheel zooms
    // around the pointer (ZoomAt, a notch away from the user halving the
    // steps per column, towards the user doubling them); dragging with the
    // left button pans back and forth in time and freezes the chart. A click
    // gives the chart the keyboard focus, since the wheel goes to the window
    // with the focus; the chart does not pass keys on to its parent. FALSE
    // (the default) leaves the mouse to the chart's parent as the classic
    // control does. Turning it off hides the readout and ends a drag.
    void EnableMouse(BOOL enable);
    BOOL IsMouseEnabled() const;

    // --- Keep what you see (opt-in) ---------------------------------------------------
    // Writes the chart as it is shown (scale with the traces ORed over it) to
    // a PNG file. FALSE when there is nothing drawn yet or the file cannot be written.
    BOOL SaveImage(LPCSTR pngPath) const;
    // Writes several charts as one PNG, each as it is shown, stacked top to
    // bottom in the order given and aligned left; what their widths leave
    // uncovered is black. FALSE when one of them has nothing drawn yet or the
    // file cannot be written.
    static BOOL SaveStackedImage(LPCSTR pngPath, const CStripChartCtrl* const* charts, int count);
    // Writes the history as CSV, one row per step, oldest first: a header of
    // trace names, one column per trace, and `name_min`, `name_max` after a
    // trace whose steps stood for several samples. Numbers are written with a
    // point whatever the locale, shortest form that reads back exactly; a NaN
    // is an empty field. FALSE when the file cannot be written.
    BOOL ExportHistory(LPCSTR csvPath) const;

protected:
    // Composes the chart as the paint does (the scale, the traces ORed over
    // it) into `target` with its top-left at (x, y).
    void ComposeInto(CDC& target, int x, int y) const;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnFeedWake(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    // Tests look at the two images and the geometry through this.
    friend class CStripChartCtrlInspector;

    // Drawing (strip_chart_draw.cpp).
    // What a rebuild does with the trace.
    enum class TraceOnRebuild { clear, redrawFromHistory };
    void RebuildDisplay(TraceOnRebuild trace);
    bool EnsureImage(CMemoryImage& image);
    void DeleteImages();
    void DrawScale();
    void DrawFrameAndGrid();
    void DrawLabels();
    void DrawLegend();
    void DrawVerticalTitle();
    void ClearTrace();
    void RedrawTraceFromHistory();
    void ScrollTrace();
    // How a step is drawn.
    enum class StepDrawing {
        // Just taken: its segments start from each trace's previous sample, and
        // what they drew outside the trace area is removed at once.
        live,
        // Again from the history: its segments start from the step before in
        // the history; the caller cuts the picture to the trace area afterwards.
        fromHistory,
    };
    // Draws every trace's segment of `step`, `shift` pixels left of the
    // newest step's place.
    void DrawStep(CDC& dc, std::uint64_t step, int shift, StepDrawing drawing);
    void DrawLeftOfNarrowPlot(std::uint64_t end);
    void DrawSegment(CDC& dc, CPen& pen, std::optional<int> yPrev, std::optional<int> yCur,
                     std::optional<int> yLow, std::optional<int> yHigh, int shift,
                     StepDrawing drawing);
    std::optional<int> RowOf(double value) const;
    void MeasureLegend();

    // State (strip_chart_ctrl.cpp).
    void ApplyLayout();
    enum class LayoutEffect { unchanged, changed };
    void SettingChanged(LayoutEffect layout);
    void TakeStep(const CChartStep& step);
    void FitHistoryToPlot();
    int VisibleSteps() const;
    chart_model::StepGeometry Steps() const;
    enum class Narrowing { notAllowed, allowed };
    bool ApplyScaleMode(Narrowing narrowing);
    void WidenToStep(double& low, double& high, std::uint64_t step) const;
    void SetLimitsInForce(double lower, double upper);
    void DrainFeed();
    void OnStepTimer();
    void StartStepTimer();
    void StopStepTimer();
    void ConnectFeed();
    double FeedStepRate() const;
    std::uint64_t ViewEnd() const;
    bool HasTrace(int trace) const;
    // The history and the envelope pyramid beside it, changed together.
    void AppendToHistory(const CChartStep& step);
    void SetHistoryCapacity(std::size_t steps);
    void AddHistoryTrace();

    // The view (strip_chart_view.cpp). Which steps the view shows: the one
    // place that says so, for drawing, the scale, labels and the cursor.
    struct ViewSpanInfo {
        std::uint64_t first = 0; // the oldest stored step in view
        std::uint64_t end = 0;   // one past the newest step in view
        std::uint64_t stepsPerColumn = 1;
        // The bin of the newest column (end - 1) / stepsPerColumn, and the
        // columns in view (the plot's visible steps).
        std::uint64_t newestBin = 0;
        int columns = 0;
    };
    ViewSpanInfo ViewSpan() const;
    std::uint64_t MostUsefulZoom() const;
    // The column (0: the newest) under client column x, or -1 outside the plot.
    int ColumnAt(CPoint point) const;
    // Every trace's envelope of bin `bin` at the zoom in force, over its stored steps.
    void ReadBin(std::uint64_t bin, BinEnvelope* perTrace) const;
    void ReadPreviousBin(std::uint64_t bin, BinEnvelope* perTrace) const;
    void DrawZoomedColumn(CDC& dc, int shift, const BinEnvelope* previous,
                          const BinEnvelope* current);
    // Clears what lies above and below the trace area from client column
    // `fromColumn` rightwards, and left of the plot when that column is.
    void CutToTraceArea(int fromColumn);
    void WidenToSpan(double& low, double& high, const ViewSpanInfo& span) const;
    void DrawNewestZoomedColumns();
    void RedrawZoomedTrace(const ViewSpanInfo& span);
    void ViewChanged();

    // The readout (strip_chart_readout.cpp), drawn over the composed picture.
    void DrawReadout(CDC& target) const;
    void InvalidateReadout();

    // Everything the chart holds (chart/strip_chart_state.h).
    struct CState;
    std::unique_ptr<CState> m_state;
};
