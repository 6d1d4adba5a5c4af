// The peer of quendrel-plot's CPU figure: the same window and chart (two
// traces, the same size and settings), stepping at the chart's feed rate from
// a window timer, with no input, no reader thread, no parsing and no feed.
// What quendrel-plot spends beyond this is the cost of its input.
//   plot_stepping_peer [STEPS_PER_SECOND]

#include "platform/afx/afx_platform.h"
#include "plot/plot_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

CPlotWindow* g_window = nullptr;
long long g_step = 0;

void OnStepTimer(HWND, UINT, UINT_PTR, DWORD) {
    const double t = static_cast<double>(g_step++) / 60.0;
    const double row[2] = {std::sin(t * 6.0), 2.0 * std::cos(t * 1.7)};
    g_window->GetChart(0).PushSamples(row, 2);
}

} // namespace

int main(int argc, char** argv) {
    const double rate = argc > 1 ? std::atof(argv[1]) : CStripChartCtrl::kDefaultFeedStepRate;
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        std::fprintf(stderr, "plot_stepping_peer: %s\n", platform.GetError());
        return 1;
    }
    PlotOptions options;
    options.columns = {"1", "2"}; // both traces from the start, as the plot has them
    CPlotWindow window(options, "peer", false);
    if (!window.CreatePlot(true)) {
        return 1;
    }
    g_window = &window;
    // The chart's own step clock rounds its period to whole milliseconds.
    ::SetTimer(window.GetSafeHwnd(), 99, static_cast<UINT>(std::lround(1000.0 / rate)),
               &OnStepTimer);
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!window.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return 0;
}
