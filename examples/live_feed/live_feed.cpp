// A chart fed from a worker thread: the worker pushes 10,000 samples a second
// of a noisy sine wave with a rare one-sample spike, and its slow average as a
// second trace; the chart shows 60 steps a second, each the envelope of the
// samples it stands for, so the spikes stay visible. Closing the window stops
// the worker and ends the program.

#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_wnd.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int kSamplesPerSecond = 10'000;
constexpr int kBatch = 10; // pushed every millisecond
constexpr double kStepsPerSecond = 60.0;

// Runs on its own thread: everything it does with the chart goes through
// the feed, which any thread may push into.
void Produce(CSampleFeed& feed, const std::atomic<bool>& stop) {
    CSampleFeed::CProducer producer = feed.OpenProducer();
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::uniform_int_distribution<int> spike(0, 20'000);
    double average = 0.0;
    long long n = 0;
    auto next = std::chrono::steady_clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        for (int i = 0; i < kBatch; ++i, ++n) {
            const double t = static_cast<double>(n) / kSamplesPerSecond;
            double value = 3.0 * std::sin(2.0 * 3.14159265358979 * 0.5 * t) + noise(random);
            if (spike(random) == 0) {
                value += 8.0; // a single sample, far out
            }
            average += (value - average) * 0.001;
            const double row[] = {value, average};
            producer.Push(row, 2);
        }
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
    }
}

class CLiveFeedWnd : public CWnd {
public:
    CLiveFeedWnd() : m_feed(2) {}
    ~CLiveFeedWnd() override { StopWorker(); }

    BOOL CreateMain() {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        if (!CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr),
                      "Live feed", style, 80, 80, 640, 300, nullptr, nullptr)) {
            return FALSE;
        }
        m_chart.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 620, 260), this, 1);
        m_chart.SetLimits(-5.0, 5.0, 1);
        m_chart.SetVerticalTitle("Volts");
        m_chart.SetHorizontalTitle("Time");
        m_chart.SetBackColor(RGB(0, 0, 32));
        m_chart.SetScaleColor(RGB(192, 192, 255));
        m_chart.SetTraceColor(RGB(255, 255, 255));
        m_chart.SetTraceName(0, "Signal");
        m_chart.AddTrace(RGB(255, 160, 0), "Average");
        m_chart.ShowLegend(TRUE);
        m_chart.SetScaleMode(CStripChartCtrl::scaleFollow);
        m_chart.SetStepRate(kStepsPerSecond);
        m_chart.SetStepInterval(1.0 / kStepsPerSecond);
        m_chart.SetHistoryLength(10 * 60 * 60); // ten minutes, for looking back

        m_worker = std::thread(Produce, std::ref(m_feed), std::cref(m_stop));
        // Attached once samples flow: the chart drains at once and keeps its
        // step clock running while they keep coming.
        while (!m_feed.HasRows()) {
            std::this_thread::yield();
        }
        m_chart.AttachFeed(&m_feed);
        return TRUE;
    }

protected:
    afx_msg void OnDestroy() {
        StopWorker();
        m_chart.AttachFeed(nullptr);
        PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()

private:
    void StopWorker() {
        m_stop.store(true);
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    CSampleFeed m_feed; // declared before the chart, so it outlives it
    CStripChartCtrl m_chart;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

BEGIN_MESSAGE_MAP(CLiveFeedWnd, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

class CLiveFeedApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_window = std::make_unique<CLiveFeedWnd>();
        if (!m_window->CreateMain()) {
            return FALSE;
        }
        m_pMainWnd = m_window.get();
        return TRUE;
    }
    int ExitInstance() override {
        m_pMainWnd = nullptr;
        m_window.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<CLiveFeedWnd> m_window;
};

CLiveFeedApp theApp;

} // namespace
