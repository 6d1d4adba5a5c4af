#pragma once
// The demonstration's main dialog: one strip chart placed on the rectangle of a
// frame in the template, fed a pseudo-random sample every 100 ms while running.
// "&Run/Stop" (the dialog's OK command) toggles the feed; "Cancel" ends it.
// When the chart cannot be placed or created the dialog ends at once with
// IDABORT.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/dialog/afx_dialog.h"

class CChartDemoDlg : public CDialog {
public:
    explicit CChartDemoDlg(CWnd* pParent = nullptr);

    // The timer that feeds the chart, and its interval.
    static constexpr UINT_PTR SAMPLE_TIMER_ID = 1;
    static constexpr UINT kSampleIntervalMs = 100;

    // One sample from a draw r of the generator (0...32767): spread evenly over -5...5.
    static double SampleFromDraw(int r) { return -5.0 + r * (10.0 / 32767.0); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // Tests look at the chart and the run state through this.
    friend class CChartDemoDlgInspector;

    void AddAboutItem();
    // Ends the dialog with IDABORT after naming what went wrong on stderr.
    void EndForFailure(const char* what);

    HICON m_hIcon;
    CStripChartCtrl m_chart;
    int m_running;
};
