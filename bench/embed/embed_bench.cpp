// A step through the embedding face beside the same chart's step on the
// headless backend, timed in the same run and reported as a counter:
//   embed_ratio         (push, AfxPumpReady, TakeDamage) / (push, headless pump)
//   with_pixels_ratio   the same with GetFrame too (a host reads the pixels,
//                       which settles a deferred image) / the headless step
// Two platforms cannot be in force at once, so each iteration times a block
// of steps on each in turn, the order swapped every iteration; making the
// platforms and charts is left out of the times.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_embedded.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kBlock = 400; // steps timed on each backend per iteration

using Clock = std::chrono::steady_clock;

double Sample(int i) {
    return 4.5 * std::sin(i * 0.05) + 0.5 * std::sin(i * 1.7);
}

void CreateChart(CStripChartCtrl& chart, CWnd* parent, CSize size) {
    chart.Create(WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), size), parent, AFX_IDW_PANE_FIRST);
    chart.SetLimits(-5.0, 5.0, 1);
}

// Seconds for kBlock steps of a chart of `size` on the headless backend.
double HeadlessBlock(CSize size, int& next) {
    auto headless = std::make_shared<quendrel::backend::HeadlessBackend>();
    CPlatform platform(0, nullptr, headless);
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                  nullptr, nullptr);
    CStripChartCtrl chart;
    CreateChart(chart, &host, size);
    headless->pump();
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
        chart.PushSample(Sample(next++));
        headless->pump();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds for kBlock steps of the same chart on an embedded surface.
double EmbeddedBlock(CSize size, int& next, bool readPixels) {
    CPlatform platform(0, nullptr, AfxCreateEmbeddedBackend());
    CEmbeddedSurface surface;
    surface.Create(size.cx, size.cy);
    CStripChartCtrl chart;
    CreateChart(chart, &surface, size);
    AfxPumpReady();
    surface.TakeDamage();
    CEmbeddedFrame frame;
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
        chart.PushSample(Sample(next++));
        AfxPumpReady();
        benchmark::DoNotOptimize(surface.TakeDamage());
        if (readPixels) {
            surface.GetFrame(frame);
            benchmark::DoNotOptimize(frame.pPixels[0]);
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_EmbeddedStep(benchmark::State& state) {
    const CSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool readPixels = state.range(2) != 0;
    double headless = 0;
    double embedded = 0;
    int next = 0;
    bool headlessFirst = true;
    for (auto _ : state) {
        const int start = next;
        double h = 0;
        double e = 0;
        if (headlessFirst) {
            h = HeadlessBlock(size, next);
            next = start;
            e = EmbeddedBlock(size, next, readPixels);
        } else {
            e = EmbeddedBlock(size, next, readPixels);
            next = start;
            h = HeadlessBlock(size, next);
        }
        headlessFirst = !headlessFirst;
        headless += h;
        embedded += e;
        state.SetIterationTime(e); // an iteration is a block
    }
    state.counters[readPixels ? "with_pixels_ratio" : "embed_ratio"] =
        headless > 0 ? embedded / headless : 0;
    const double steps = double(state.iterations()) * kBlock;
    state.counters["headless_step_ns"] = steps > 0 ? headless * 1e9 / steps : 0;
    state.counters["embedded_step_ns"] = steps > 0 ? embedded * 1e9 / steps : 0;
}

} // namespace

// The demonstration's chart size and a large one; without and with the pixels read.
BENCHMARK(BM_EmbeddedStep)
    ->Args({345, 106, 0})
    ->Args({345, 106, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->UseManualTime();

BENCHMARK_MAIN();
