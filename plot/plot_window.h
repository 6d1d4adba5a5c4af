#pragma once
// CPlotWindow: quendrel-plot's top-level window. Its client area holds one
// chart with a trace per shown trace, or (--stacked) one chart per trace, one
// above the other; the charts follow the window's size. Rows reach the charts
// through sample feeds that the reader's thread pushes into, or, for --png,
// into a ring of the newest rows that FlushTail draws at the end, one step
// per row: the history of the whole input is read, but only the steps that
// can still shape the final picture are drawn.
//
// Keys: Space pauses and resumes; while paused Left/Right, Page Up/Page Down
// (and Up/Down) and Home/End move through the history; Ctrl+S saves the
// chart area as PNG and Ctrl+E exports the history as CSV, into the current
// folder; `+`/`-` zoom in and out (around the pointer over a chart, else
// the right edge) and `0` resets the zoom; Escape and Ctrl+Q quit, as does
// the close box. The mouse: hovering a plot reads its values, the wheel
// zooms, a drag pans and pauses; stacked charts zoom and pan together. The
// window menu lists the keys and the mouse, and has About. The caption shows the source and the
// counts; a paused chart says so on its plot, with the times in view.

#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "plot/plot_options.h"
#include "plot/plot_session.h"
#include "plot/step_rate_follower.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPacedInput;

class CPlotWindow : public CWnd, private CPlotSession::CEvents {
public:
    // `live`: rows come from the reader's thread through feeds, at the step
    // rate of the options; otherwise the session runs on the UI thread and
    // FlushTail draws its newest rows.
    CPlotWindow(const PlotOptions& options, std::string sourceName, bool live);
    ~CPlotWindow() override;

    // Creates the window with a client area of the options' size, and its
    // first chart. Returns nonzero on success.
    BOOL CreatePlot(bool visible);

    CPlotSession& GetSession() { return m_session; }
    // The reader to stop when the window goes; it pushes into this window's
    // feeds, so it must not outlive them. While the charts step at a rate,
    // the window nudges it once a step, from its messages.
    void SetReader(CPacedInput* reader) { m_reader = reader; }
    // The longest the reader should gather a trickle: two steps when the
    // window nudges it at each step (the limit only matters while the main
    // loop does not run, as under a modal box), or 15 ms when the charts
    // take a step per line.
    std::chrono::milliseconds ReaderGatherLimit() const;

    // Makes the traces the session has met and tells it they exist.
    void ApplyTraceChanges();
    // For --png: draws the newest rows, one step each. With at most
    // kTailPlotWidths plot widths of rows the picture is that of the window
    // at the end of the same input; beyond it the older rows have scrolled
    // out of view, and the scale (when it follows the data) has had that
    // many plot widths of steps to settle on the newest ones.
    void FlushTail();
    static constexpr int kTailPlotWidths = 4;

    // The chart area as PNG (the charts one above the other when stacked).
    // On failure `why`, when given, gets the path and the reason in the
    // system's words ("x.png: No space left on device").
    // SIGTERM, SIGINT and SIGHUP wait while a file is written.
    bool SaveChartsImage(const std::string& path, std::string* why = nullptr);
    // The history as CSV: one file, or one per chart when stacked (the trace
    // index before the extension); with no trace yet, an empty header, as the
    // caption counts. Returns the paths written; `why` as above, for the
    // first that failed.
    std::vector<std::string> ExportChartsHistory(const std::string& path,
                                                 std::string* why = nullptr) const;

    int GetChartCount() const { return static_cast<int>(m_charts.size()); }
    // Rows a feed turned away, which no chart ever shows (any thread). A
    // full feed holds the reader up instead, so this stays 0.
    std::uint64_t GetRefusedCount() const;
    // Rows the feeds took, summed over the charts (any thread). A line is
    // counted in the caption when it is read and pushed at the end of its read.
    std::uint64_t GetPushedCount() const;
    CStripChartCtrl& GetChart(int index) { return *m_charts[static_cast<std::size_t>(index)]; }
    // What the caption says now.
    std::string CaptionText() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Whether a chart could not be made; the window has then said which and
    // closes, and the program ends with status 1.
    bool HasFailed() const { return m_chartFailed; }

protected:
    // A new, not yet created chart.
    virtual std::unique_ptr<CStripChartCtrl> MakeChart() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnTracesChangedMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInputEndedMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    class CBacklog;
    class CFeedOutlet;
    class CTailOutlet;

    // CPlotSession::CEvents, on the reader's thread.
    void OnTracesChanged() override;
    void OnInputEnded() override;

    void HandleKey(UINT vk);
    void HandleControlChar(UINT ch);
    // `+`, `-` and `0`: whether `ch` was one of them.
    bool HandleZoomChar(UINT ch);
    // Zooms every chart by `factor` around the pointer when it is over a
    // chart, else around the right edge.
    void ZoomCharts(double factor);
    // Mouse messages for the charts: the wheel goes to the chart under the
    // pointer, and after each the other charts follow. Whether it was handled.
    bool RouteMouse(const MSG& msg);
    // The other charts take `leader`'s zoom and, when it is frozen, its view;
    // a chart a drag froze pauses the window.
    void FollowChart(const CStripChartCtrl& leader);
    CStripChartCtrl* ChartOf(HWND hwnd) const;
    CStripChartCtrl* ChartAtScreen(CPoint screen) const;
    void TogglePause();
    void Pause();
    void GoLive();
    // Moves the view `steps` back (negative: forward), pausing first.
    void LookBack(long long steps);
    void SaveNow();
    void ExportNow();
    void ShowNote(const std::string& note);
    void UpdateCaption();
    void Quit();

    CStripChartCtrl* AddChart(); // null when the chart cannot be made
    // How a chart's steps come: from the feed as the input arrives (at the
    // step clock's rate, or a line each), or a line each from a backlog.
    enum class ChartSteps { asTheyCome, aLineEach };
    void SetUpChart(CStripChartCtrl& chart, ChartSteps steps);
    double LiveStepRate() const; // 0: a step per line
    // Seconds a step stands for; 0 when unknown (a step per line, no --interval).
    double StepSeconds(ChartSteps steps) const;
    // Live input whose steps are taken as it comes: the charts can be told
    // the wall-clock time of their newest step.
    bool KnowsWallClock() const;
    void TellChartsTheTime();
    // Stacked: every chart's label margin is the widest any of them needs.
    void ShareLabelMargin();
    void LayoutCharts();
    void FitClientToChartArea();
    CRect ChartRect(int index, int count) const;
    COLORREF ColorOf(int trace) const;
    int VisibleSteps() const;
    bool FeedsDrained() const;
    // The charts step at a rate of their own (not a line each).
    bool StepsAtARate() const;
    void RedrawBacklog();
    std::chrono::duration<double, std::milli> StepPeriod() const; // zero: a step per line
    void NudgeReaderOncePerStep();
    // Without --step-rate or --interval, a stream's step rate follows the
    // pace of its lines (CStepRateFollower); each change starts the charts'
    // history afresh, so that every step kept is one step interval long.
    bool FollowsTheSourcesPace() const;
    void FollowTheSourcesPace();
    void ApplyFollowedStepRate(double rate);

    PlotOptions m_options;
    std::string m_sourceName;
    bool m_live;
    CPacedInput* m_reader = nullptr; // not owned
    int m_traceCount = 0;            // traces the charts have
    bool m_paused = false;
    bool m_endSeen = false;
    bool m_chartFailed = false;
    std::string m_note;
    std::chrono::steady_clock::time_point m_noteUntil;
    std::string m_caption;
    int m_drainedChecks = 0;
    std::chrono::steady_clock::time_point m_lastNudge;
    CStepRateFollower m_rateFollower;
    std::uint64_t m_paceTicks = 0; // the loop's clock, in 64 bits, for m_rateFollower
    std::optional<DWORD> m_paceLastTick;
    std::chrono::steady_clock::time_point m_lastTimeTold;
    std::vector<std::uint64_t> m_stepsTold;    // per chart, its step count when last told the time
    CStripChartCtrl* m_pointerChart = nullptr; // the chart under the pointer, if any; not owned
    CPoint m_pointerAt;                        // and where in it
    int m_windowMenuLoops = 0; // the window menu's loops running now: it has the keyboard
    CSize m_askedClient;       // the client area last sized to the chart area

    std::chrono::steady_clock::time_point m_backlogUntil;
    std::vector<std::unique_ptr<CBacklog>> m_backlogs; // one per chart, while they keep
    bool m_redrawn = false;                            // the charts were drawn from them

    std::vector<std::unique_ptr<CSampleFeed>> m_feeds;
    std::vector<std::unique_ptr<CPlotSession::COutlet>> m_outlets;
    std::vector<CTailOutlet*> m_tails; // the outlets, for --png
    std::vector<std::unique_ptr<CStripChartCtrl>> m_charts;
    // Last: the session's constructor may already tell of traces.
    CPlotSession m_session;
};
