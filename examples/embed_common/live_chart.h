#pragma once
// CLiveChartSurface: the part every host adapter shares. An embedded surface
// whose one chart fills it and shows two traces a worker thread feeds at
// 10 kHz through a CSampleFeed. Keys that reach it: Space pauses and resumes
// the chart, P saves the surface as a PNG. Each writes one line to standard
// output ("frozen 1", "saved PATH"), which the adapters' tests read.
//
// Copy this file and live_chart.cpp with the adapter you start from.

#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_embedded.h"

#include <atomic>
#include <string>
#include <thread>

class CLiveChartSurface : public CEmbeddedSurface {
public:
    // `pngPath`: where P saves the picture. Without `bFeedFromWorker` no
    // worker starts: the caller pushes into GetChart() itself (a benchmark).
    explicit CLiveChartSurface(std::string pngPath, bool bFeedFromWorker = true);
    ~CLiveChartSurface() override;

    // The surface, its chart, and the worker that feeds it.
    BOOL Create(int cx, int cy) override;
    CStripChartCtrl& GetChart() { return m_chart; }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void StopWorker();

    std::string m_pngPath;
    bool m_feedFromWorker;
    CSampleFeed m_feed;
    CStripChartCtrl m_chart;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

// Reads "--png PATH" from the command line; "chart.png" without it.
std::string PngPathFromArguments(int argc, char** argv);
