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
struct AxisLabelTexts;
struct Layout;
struct LayoutInput;
} // namespace chart_model
struct BinEnvelope;

class CStripChartCtrl : public CWnd {
public:
    // How the vertical limits are chosen.
    enum ScaleMode {
        scaleFixed,  // the limits given to SetLimits (the default)
        scaleGrow,   // widened to take in every sample seen, never narrowed
        scaleFollow, // fitted to the samples in view: until the plot has filled
                     // once, to exactly those; then widened at once, narrowed after
                     // a whole plot width of steps used less than half the span
    };

    // How the vertical scale's labels are written.
    enum LabelMode {
        labelFixedDecimals, // SetLimits' decimals, the classic labels (the default)
        labelAutomatic,     // decimals and notation chosen from the values labelled
    };

    // What the horizontal labels under the plot read.
    enum TimeLabels {
        timeLabelsSpan,      // "0" and the span or step count (the default)
        timeLabelsRelative,  // time relative to the newest step, with round ticks
        timeLabelsWallClock, // time of day, once SetNewestStepTime has been called
    };

    // Most traces a chart holds (trace 0 included).
    static constexpr int kMaxTraces = 32;
    // Longest history SetHistoryLength accepts.
    static constexpr std::size_t kMaxHistoryLength = std::size_t{1} << 26;
    // The step rate a chart fed from a CSampleFeed uses unless SetStepRate says otherwise.
    static constexpr double kDefaultFeedStepRate = 60.0;

    // Whole steps a plot `plotWidth` pixels wide shows (each step takes four
    // pixels); for a caller that sizes a history or a page to the plot.
    static int StepsAcross(int plotWidth);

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
    // Setting it keeps the newest steps and allocates room for them. Memory
    // follows the steps that came, not the length: a history longer than
    // 4,096 steps starts with room for that many and grows fourfold whenever
    // the steps fill it, so a push allocates only at one of those few growths
    // (at most eight), and never once the length is reached; a history of at
    // most 4,096 steps (the default one of any plot narrower than 16,000
    // pixels) has all its room from the start.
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
    // Opt-in. Forgets every stored step and clears the trace, so that what is
    // pushed afterwards is drawn exactly as a fresh chart of the same size,
    // settings and traces draws it. Settings, traces, the history's length
    // and the export columns stay; the grow and follow modes start again from
    // the limits of SetLimits; a frozen view goes live; the next PushSample
    // returns 0.0. GetHistoryCount() is 0 afterwards, but GetStepCount() and
    // GetSampleCount() go on counting since Create, so that a step's number
    // (the export's step column) names one step however often the history is
    // cleared, and every sample a feed took stays counted. Rows an attached
    // feed holds, and those gathered for the step being made, are kept: they
    // make the steps after the clear. A trace's _min and _max export columns,
    // once it has them, stay. Before Create it only forgets.
    void ClearHistory();

    // --- Scale from the data (opt-in) ---------------------------------------------
    // Grow and follow round the limits outwards to multiples of 1, 2 or 5 x 10^n
    // and draw the trace again from the history whenever they change. The
    // decimals of the labels stay those of SetLimits (unless SetLabelMode
    // chooses them). Non-finite samples are left out; the limits of SetLimits
    // serve only until the first finite sample.
    void SetScaleMode(ScaleMode mode);
    ScaleMode GetScaleMode() const;

    // The opt-in calls below are for the UI thread like every other (see the
    // top of this file); before Create they only store their setting, and
    // none of them fails otherwise.

    // --- Traces that start where the data does (opt-in) -----------------------------
    // When on, a trace's first sample, and the first sample after a gap, is
    // drawn as a horizontal stroke at its own row across its step (where a
    // segment would lie), instead of a segment rising from 0.0 or from the
    // value before the gap; a sample between two gaps is such a stroke, so
    // every finite sample leaves a mark. For the same reason a sample exactly
    // at the upper limit (the largest value in view, once the follow scale has
    // fitted it) is drawn on the row below the plot's top, which is cleared
    // with what lies beyond the limit. The history and the CSV are the same
    // either way. Off by default. Redraws the trace from the history.
    void SetHonestStart(BOOL honest);
    BOOL GetHonestStart() const;

    // --- Labels at any magnitude (opt-in) ------------------------------------------------
    // labelAutomatic writes the vertical labels with the fewest decimals that
    // tell the two limits and the three grid rows' values apart (0...0.04 reads
    // "0.00" and "0.04"), overriding SetLimits' decimals while it is on; beyond
    // six integer digits or below 10^-4 the whole scale uses SI prefixes (k ...
    // E, m ... a), and beyond 10^18 either way one power of ten written once
    // under the scale ("x10^120"). With labelAutomatic or grid labels on, the
    // label margin is as wide as the widest label drawn, so no label is
    // clipped, and the vertical title keeps a column of its own at the left.
    // labelFixedDecimals (the default) keeps the classic labels and margin.
    void SetLabelMode(LabelMode mode);
    LabelMode GetLabelMode() const;
    // Labels each of the three dotted grid rows with its value, formatted as
    // the limits are; a row label that would touch another label is left out.
    // Off by default.
    void ShowGridLabels(BOOL show);

    // --- Feed from any thread (opt-in) ----------------------------------------------
    // Drains `feed` on the UI thread whenever it wakes the chart (a posted
    // message); nullptr detaches. The feed's row width should be the trace
    // count (values beyond it are ignored). The feed must outlive the
    // attachment; the chart detaches itself when its window is destroyed.
    // Detaching, or attaching another feed, first shows what the old feed
    // holds for the chart: the rows waiting in it and those gathered for the
    // step being made become a step (at a rate of 0, a step each), so every
    // row pushed is shown or refused. A feed has one chart: attaching a feed
    // that another chart holds returns FALSE, changes nothing, and
    // GetLastError() gives ERROR_BUSY; attaching the feed the chart already
    // has does nothing and returns TRUE.
    BOOL AttachFeed(CSampleFeed* feed);
    // Steps per second for samples from the feed: each step then shows the
    // envelope of the samples it stands for (the segment goes to the step's
    // last value, a vertical stroke covers its minimum to maximum, so a
    // one-sample spike is never hidden). 0 makes one step per sample; a
    // negative value restores the default, kDefaultFeedStepRate. The step clock
    // is a window timer: periods are whole milliseconds, at least 10. Direct
    // pushes (PushSample, PushSamples) are one step each whatever the rate.
    // A change of rate makes a step of what was gathered at the old one.
    // Draining never holds up the message loop: at a rate of 0, rows that keep
    // coming are taken every 10 ms on the step clock, each a step of the
    // history, and a run of many is drawn once, so a burst is drawn as fast as
    // the loop presents and input, paints, timers and quit are served between.
    void SetStepRate(double stepsPerSecond);
    double GetStepRate() const;
    // When on, for a chart stepped by its step clock (a feed with a positive
    // step rate), a silence of the source is gap steps in every trace, kept
    // in the history as such, so the plot's width is always the same span of
    // time: once two step periods in a row have brought no sample, each
    // period without one is a gap. A single empty period between samples is
    // the clock's drift against a source at its rate, or a sample a little
    // late, and is left out as without idle steps; and the clock, started by
    // a sample, makes its first step half a period later, so the steps' ends
    // fall between the samples of such a source. The step clock still stops
    // while the feed is silent: the missed steps are put in by the time
    // elapsed when samples come again, and by a slow timer (about a second)
    // meanwhile. Direct pushes stay one step each. Off by default.
    void SetIdleSteps(BOOL idle);

    // --- Time axis (opt-in) ---------------------------------------------------------
    // Seconds between steps. When positive, the horizontal labels read as time:
    // "0" on the left and, on the right, the span the plot covers in ms, s,
    // min, h or d, chosen so that the number is 1...999 ("250 ms", "4.2 s",
    // "12 min", "16.7 h"); below 0.01 ms and beyond 999 days with a short
    // exponent ("7.5e-11 s", "8.3e8 d"), so the label of any interval fits
    // beside the title. 0 (the default) labels the number of steps across the plot.
    void SetStepInterval(double seconds);
    // With a step interval set: timeLabelsRelative labels the plot's edges and
    // a few round times between them (1-2-5 ms, s, min, h), each with a short
    // tick mark under the frame, relative to the newest step: the right edge
    // reads "0" when live, the left edge the negative span ("-7.4 s"); frozen
    // and scrolled back, they follow the view ("-3 min 20 s"). The horizontal
    // title moves to a line of its own below. timeLabelsWallClock reads as
    // local time of day ("14:03:20") once SetNewestStepTime has been called,
    // relative until then. Labels never overlap: one without room is left
    // out. Without a step interval, or with timeLabelsSpan (the default), the
    // classic labels stay.
    void SetTimeLabels(TimeLabels labels);
    TimeLabels GetTimeLabels() const;
    // The wall-clock time (seconds since the epoch, UTC) of the newest step
    // taken; later steps are a step interval apart from it. Non-finite times
    // are ignored.
    void SetNewestStepTime(double epochSeconds);

    // --- Legend values (opt-in) ----------------------------------------------------------
    // Shows each trace's newest value as a number after its name in the legend
    // ("Trace 1 4.25"; blank while it is a gap), written as the scale's labels
    // are with one digit more, and updated at most four times a second. With
    // SetIdleSteps, where the newest steps are gaps the value is the newest
    // within a plot width of steps (a slow source's last reading stays
    // readable between its lines). Off by default; needs ShowLegend.
    void ShowLegendValues(BOOL show);
    // Opt-in. Writes the legend's values as they are now, without waiting
    // for the next of the four a second: for a picture about to be saved.
    // Does nothing without legend values.
    void UpdateLegendValues();

    // --- Pause and look back (opt-in) --------------------------------------------------
    // Freezing keeps the picture still while steps keep going into the history
    // (limits are not changed while frozen). Unfreezing jumps to the newest steps.
    void Freeze(BOOL freeze);
    BOOL IsFrozen() const;
    // While frozen, moves the view `steps` steps back in time (negative:
    // forward), held between the oldest stored step and the newest (any count,
    // LLONG_MIN and LLONG_MAX included).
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
        // lastStep's wall-clock time in seconds since the epoch (UTC), one
        // step interval a step from the step SetNewestStepTime was told of;
        // NaN until SetNewestStepTime has been called, or without a step
        // interval.
        double wallClockTime = 0.0;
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
    // inside the plot. The time reads as the time labels do: of day
    // ("14:03:20.5", to the step interval's precision) with
    // timeLabelsWallClock once SetNewestStepTime has been called, else
    // relative to the newest step ("-2.5 s"), or in steps without an
    // interval. It is drawn at paint time on the composed picture and never
    // into the trace image, so pausing, scrolling, zooming and resizing go on
    // as without it, and SaveImage leaves it out; it follows the data under
    // the point as steps come. A point outside the plot hides it. Hidden by
    // default.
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
    // Every file is written whole or not at all: into a file beside the path
    // that replaces it only once complete (a failure, or a signal meanwhile,
    // leaves what was there), and only over a regular file: a device, a FIFO,
    // a directory, or a link to one, is refused and left as it is. On failure
    // GetLastError() says what kind (ERROR_BAD_FILE_TYPE, ERROR_DISK_FULL,
    // ERROR_FILE_TOO_LARGE, ...) and quendrel::core::last_file_error()
    // (platform/core/whole_file.h) why, in the system's words.
    //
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
    // Columns ExportHistory writes before the traces', in this order; combine
    // with |. Bits beyond these are ignored.
    enum ExportColumns : UINT {
        // "step": the step's number, counted from 0 at Create (ClearHistory
        // does not start it again).
        exportStep = 0x0001,
        // "time_s": the step's time in seconds relative to the newest step
        // (0 for it, negative before it), from SetStepInterval; or, once
        // SetNewestStepTime has been called, "time_utc": each step's
        // wall-clock time, ISO 8601 in UTC to the millisecond
        // ("2026-12-25T14:03:20.125Z"). Without an interval the chart knows
        // no time, and the column is left out.
        exportTime = 0x0002,
    };
    // Opt-in. 0 (the default) writes the trace columns alone, byte for byte
    // the CSV of a chart that never called this.
    void SetExportColumns(UINT columns);
    UINT GetExportColumns() const;

    // --- Charts side by side, long legends, a visible pause (opt-in) -----------------------
    // The label margin (pixels from the client area's left edge to the plot)
    // is at least `pixels`: stacked charts given the widest of their
    // GetLabelMarginNeeded() share one left edge and one plot width. A label
    // that needs more still widens the margin, so none is clipped. 0 (the
    // default) leaves the margin to the chart's own rule. Negative values are 0.
    void SetLabelMargin(int pixels);
    // The margin the chart's own rule gives now, without SetLabelMargin; it
    // changes when the labels do (the limits of a scale that follows the data).
    int GetLabelMarginNeeded() const;
    // When on, a legend too long for one line wraps onto as many lines as it
    // needs, in trace order, each line right-aligned with the frame; the top
    // margin grows by a line of the label font for each. A legend that fits
    // one line is drawn as without it. Off by default: the legend keeps one
    // line and the entries that do not fit are left out on the left.
    void SetLegendWrap(BOOL wrap);
    // When on, a frozen chart shows "paused" and the time its view covers
    // (or, without a step interval, its steps back from the newest) in the
    // plot's top-left corner. It is drawn at each paint over the traces and
    // is no part of the images, so SaveImage, the trace and its scrolling are
    // as without it. Off by default.
    void ShowPauseMark(BOOL show);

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
    void DrawLegendLine(CDC& scale);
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
    TEXTMETRICA MeasureLabelLine(CDC& reference);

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
    void DetachFeed();
    void FinishGatheredStep();
    void TakeEnvelopeStep();
    std::size_t TakeRowsAsSteps();
    void CatchUpDrawing();
    // The time axis and the legend's newest values, after the steps changed.
    void RefreshDerivedLabels();
    void OnStepTimer();
    void StartStepTimer();
    double StepPeriodMs() const;
    void StopStepTimer();
    void ConnectFeed();
    double FeedStepRate() const;
    std::uint64_t ViewEnd() const;
    bool HasTrace(int trace) const;
    bool UsesMeasuredMargin() const;
    bool UsesTimeAxis() const;
    std::optional<int> MeasureLabelMargin();
    chart_model::AxisLabelTexts ScaleLabelTexts() const;
    void DrawScaleLabels();
    bool DrawTimeAxis();
    // The classic right-hand label under the plot (its span in steps or
    // time, zoom included), and drawing it again after a change of zoom.
    CString SpanLabel() const;
    void RefreshSpanLabel();
    void RefreshTimeAxis();
    void RefreshLegendValues();
    CString LegendValueText(int trace) const;
    void TakeGapSteps(std::uint64_t count);
    // Legend lines, the shared label margin and the pause mark
    // (strip_chart_legend.cpp, strip_chart_pause_mark.cpp).
    chart_model::Layout LayoutWithSharedMarginAndLegend(chart_model::LayoutInput input);
    int LegendLineCount(int plotRight);
    int LegendEntryWidth(CDC& dc, int trace) const;
    void DrawWrappedLegend(CDC& scale);
    void DrawPauseMark(CDC& target) const;
    CString PauseMarkText() const;
    void CatchUpIdleSteps();
    void StartIdleTimer();
    void StopIdleTimer();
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
    // The lines of zoomed columns that share a pen, drawn in one call.
    struct ZoomedLines;
    // Bins firstBin ... lastBin drawn as their columns, each from the bin before it.
    void DrawZoomedColumns(CDC& dc, std::uint64_t firstBin, std::uint64_t lastBin,
                           std::uint64_t newestBin);
    void DrawZoomedColumn(CDC& dc, ZoomedLines& lines, int shift, const BinEnvelope* previous,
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
    // The readout's first line: the column's time (or steps back).
    CString ReadoutTimeText(const HitTestInfo& info) const;
    void InvalidateReadout();

    // Everything the chart holds (chart/strip_chart_state.h).
    struct CState;
    std::unique_ptr<CState> m_state;
};
