// The shared chart of the host adapters: a worker thread's two traces, Space
// to pause, P to save.

#include "live_chart.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kSamplesPerSecond = 10'000;
// Tied to the rate above and to the 1 ms step in Produce: 10 rows a millisecond make 10,000 a
// second. Change one and the sample times no longer match the clock.
constexpr int kBatch = 10; // pushed every millisecond

// On the worker's thread: it touches only the feed.
void Produce(CSampleFeed& feed, const std::atomic<bool>& stop) {
    CSampleFeed::CProducer producer = feed.OpenProducer();
    double average = 0.0;
    long long n = 0;
    auto next = std::chrono::steady_clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        for (int i = 0; i < kBatch; ++i, ++n) {
            const double t = static_cast<double>(n) / kSamplesPerSecond;
            const double value = 3.0 * std::sin(2.0 * 3.14159265358979 * 0.5 * t) +
                                 0.4 * std::sin(2.0 * 3.14159265358979 * 37.0 * t);
            // An exponential average: each sample closes a thousandth of the gap, so it trails by
            // about 1000 samples, or 0.1 s. The 37 Hz ripple nearly vanishes while the 0.5 Hz
            // swing stays.
            average += (value - average) * 0.001;
            const double row[] = {value, average};
            producer.Push(row, 2);
        }
        // The deadline advances from the previous deadline, not from now, so late wake-ups don't
        // add up; after a delay the overdue batches follow without sleeping.
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CLiveChartSurface, CEmbeddedSurface)
ON_WM_KEYDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLiveChartSurface::CLiveChartSurface(std::string pngPath, bool bFeedFromWorker)
    : m_pngPath(std::move(pngPath)), m_feedFromWorker(bFeedFromWorker), m_feed(2) {}

CLiveChartSurface::~CLiveChartSurface() {
    // The window first, while the chart and its feed are still whole.
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
    StopWorker();
}

BOOL CLiveChartSurface::Create(int cx, int cy) {
    if (!CEmbeddedSurface::Create(cx, cy)) {
        return FALSE;
    }
    // The pane id: the chart fills the surface and follows its size.
    m_chart.Create(WS_CHILD | WS_VISIBLE, GetPaneRect(), this, AFX_IDW_PANE_FIRST);
    m_chart.SetLimits(-5.0, 5.0, 1);
    m_chart.SetVerticalTitle("Volts");
    m_chart.SetHorizontalTitle("Time");
    m_chart.SetBackColor(RGB(0, 0, 32));
    m_chart.SetScaleColor(RGB(192, 192, 255));
    m_chart.SetTraceName(0, "Signal");
    m_chart.AddTrace(RGB(255, 160, 0), "Average");
    m_chart.ShowLegend(TRUE);
    m_chart.SetStepInterval(1.0 / CStripChartCtrl::kDefaultFeedStepRate);
    if (m_feedFromWorker) {
        // The feed is attached before the thread that fills it starts. The thread holds references
        // to m_feed and m_stop, so it must be joined before either member goes.
        m_chart.AttachFeed(&m_feed);
        m_worker = std::thread(Produce, std::ref(m_feed), std::cref(m_stop));
    }
    return TRUE;
}

void CLiveChartSurface::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE) {
        m_chart.Freeze(!m_chart.IsFrozen());
        std::printf("frozen %d\n", m_chart.IsFrozen() ? 1 : 0);
    } else if (nChar == 'P') {
        std::printf("%s %s\n", SaveImage(m_pngPath.c_str()) ? "saved" : "not saved",
                    m_pngPath.c_str());
    } else {
        CEmbeddedSurface::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Output to a pipe is buffered in blocks; without the flush a reader would not see the line
    // while the program runs.
    std::fflush(stdout);
}

void CLiveChartSurface::OnDestroy() {
    // The worker is joined first, so nothing is pushing when the chart lets go of the feed.
    StopWorker();
    m_chart.AttachFeed(nullptr);
    CEmbeddedSurface::OnDestroy();
}

// May be called repeatedly: OnDestroy and the destructor both do, and after the first join the
// thread is no longer joinable. A thread still joinable at its destruction would terminate the
// program.
void CLiveChartSurface::StopWorker() {
    m_stop.store(true);
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

// The first --png that has a value wins; one standing last on the line is ignored and the default
// applies.
std::string PngPathFromArguments(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0) {
            return argv[i + 1];
        }
    }
    return "chart.png";
}
