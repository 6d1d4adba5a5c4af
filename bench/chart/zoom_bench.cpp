// What zoom and the cursor cost in the chart itself, each beside its peer in
// the same run, alternating, on one data set (a sine plus uniform noise):
//   BM_ZoomedRedraw    the trace drawn again from a history of 10^7 steps, as
//                      after a resize, at the zoom whose plot width covers
//                      them / at zoom 1 (redraw_ratio; bound 2). Zoom 1 reads
//                      no bins, so the pyramid keeps the zoomed bins from one
//                      round to the next, as it does across a resize; the
//                      first redraw at a zoom just chosen reads them all.
//   BM_PushWithPyramid PushSamples on a live chart, drawing included, with the
//                      envelope pyramid kept / switched off in another chart
//                      of the same binary (push_ratio; bound 1.2)
//   BM_HitTest         HitTest on every column of the plot with 10^7 steps
//                      stored / with 10^3, at zoom 1 and at the zoom whose
//                      plot width covers what is stored (hit_ratio,
//                      hit_ratio_zoom1; bound 1.5). Zoomed, a column's bin
//                      comes from the bins the pyramid kept for the redraw
//                      that SetZoom made, as it does under a cursor moved
//                      over a zoomed plot.

#include "bench/chart/alternating.h"
#include "bench/chart/bench_chart.h"
#include "chart/strip_chart_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// The benchmarks' way in to what a user cannot reach: the redraw alone and
// the pyramid's switch.
class CStripChartCtrlInspector {
public:
    static void Redraw(CStripChartCtrl& chart) { chart.RedrawTraceFromHistory(); }
    static void KeepPyramid(CStripChartCtrl& chart, bool keep) {
        chart.m_state->m_pyramid.Enable(keep);
    }
    static int Columns(const CStripChartCtrl& chart) { return chart.VisibleSteps(); }
    static CRect Plot(const CStripChartCtrl& chart) { return chart.m_state->m_layout.plotRect; }
};

namespace {

using chart_bench::Alternating;
using chart_bench::BenchChart;
using Inspector = CStripChartCtrlInspector;

constexpr std::size_t kSteps = 10'000'000;
constexpr std::size_t kFewSteps = 1'000;
constexpr std::size_t kPushBatch = 1024;

// Step i of the data set: a sine crossing most of the plot plus uniform noise.
std::vector<double> SineAndNoise(std::size_t steps) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> values(steps);
    for (std::size_t s = 0; s < steps; ++s) {
        values[s] = 7.0 * std::sin(static_cast<double>(s) * 2e-4) + noise(random);
    }
    return values;
}

const std::vector<double>& DataSet() {
    static const std::vector<double> values = SineAndNoise(kSteps);
    return values;
}

// Fills the chart's history with the first `steps` of the data set, frozen so
// that the pushes draw nothing, and shows the newest again.
void Fill(CStripChartCtrl& chart, std::size_t steps) {
    chart.SetHistoryLength(steps);
    chart.Freeze(TRUE);
    for (std::size_t s = 0; s < steps; ++s) {
        chart.PushSamples(&DataSet()[s], 1);
    }
    chart.ScrollToLive();
}

// The 1-2-5 zoom whose plot width of columns covers `steps`.
std::uint64_t CoveringZoom(const CStripChartCtrl& chart, std::size_t steps) {
    const std::uint64_t columns = static_cast<std::uint64_t>(Inspector::Columns(chart));
    const std::uint64_t needed = (steps + columns - 1) / columns;
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (std::uint64_t c : {1, 2, 5}) {
            if (c * decade >= needed) {
                return c * decade;
            }
        }
    }
}

void BM_ZoomedRedraw(benchmark::State& state) {
    // 500 columns: zoom 20,000 covers the 10^7 steps exactly.
    BenchChart bench(CSize(2062, 300));
    CStripChartCtrl& chart = bench.chart();
    Fill(chart, kSteps);
    const std::uint64_t zoom = CoveringZoom(chart, kSteps);
    Alternating<2> work({
        [&] {
            chart.SetZoom(zoom);
            Inspector::Redraw(chart);
        },
        [&] {
            chart.SetZoom(1);
            Inspector::Redraw(chart);
        },
    });
    work.run(state);
    state.counters["redraw_ratio"] = work.ratio_to(1);
    state.counters["zoom"] = static_cast<double>(zoom);
    state.counters["columns"] = Inspector::Columns(chart);
    state.counters["zoom1_us"] = work.mean_ns(1, state) / 1000.0;
}

void BM_PushWithPyramid(benchmark::State& state) {
    // Two charts as the demonstration sizes one, histories of 2^20 steps.
    BenchChart bench(CSize(640, 240), 2);
    CStripChartCtrl& kept = bench.chart(0);
    CStripChartCtrl& bare = bench.chart(1);
    Inspector::KeepPyramid(bare, false);
    for (CStripChartCtrl* chart : {&kept, &bare}) {
        chart->SetHistoryLength(std::size_t{1} << 20);
    }
    std::size_t next[2] = {0, 0};
    auto pushes = [&](CStripChartCtrl& chart, std::size_t& at) {
        for (std::size_t i = 0; i < kPushBatch; ++i) {
            chart.PushSamples(&DataSet()[at], 1);
            at = (at + 1) % kSteps;
        }
    };
    Alternating<2> work({
        [&] { pushes(kept, next[0]); },
        [&] { pushes(bare, next[1]); },
    });
    work.run(state);
    state.counters["push_ratio"] = work.ratio_to(1);
    state.counters["push_ns"] = work.mean_ns(1, state) / kPushBatch;
}

void BM_HitTest(benchmark::State& state) {
    BenchChart bench(CSize(2062, 300), 2);
    CStripChartCtrl& many = bench.chart(0);
    CStripChartCtrl& few = bench.chart(1);
    Fill(many, kSteps);
    Fill(few, kFewSteps);
    const CRect plot = Inspector::Plot(many);
    const int middle = (plot.top + plot.bottom) / 2;
    double sink = 0.0;
    auto everyColumn = [&](CStripChartCtrl& chart) {
        CStripChartCtrl::HitTestInfo info;
        for (int x = plot.left; x <= plot.right; x += 4) {
            if (chart.HitTest(CPoint(x, middle), info)) {
                sink += info.traces[0].max;
            }
        }
    };
    auto zoomed = [&](bool covering) {
        many.SetZoom(covering ? CoveringZoom(many, kSteps) : 1);
        few.SetZoom(covering ? CoveringZoom(few, kFewSteps) : 1);
    };
    zoomed(true);
    Alternating<2> covering({[&] { everyColumn(many); }, [&] { everyColumn(few); }});
    covering.run(state);
    zoomed(false);
    // Zoom 1: the two in turn, in a loop of its own.
    double manyTime = 0.0;
    double fewTime = 0.0;
    for (int round = 0; round < 2000; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        everyColumn(round % 2 ? few : many);
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        (round % 2 ? fewTime : manyTime) += t;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["hit_ratio"] = covering.ratio_to(1);
    state.counters["hit_ratio_zoom1"] = fewTime > 0 ? manyTime / fewTime : 0;
    state.counters["hit_us_per_column"] =
        covering.mean_ns(0, state) / 1000.0 / Inspector::Columns(many);
}

} // namespace

BENCHMARK(BM_ZoomedRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushWithPyramid)->UseManualTime();
BENCHMARK(BM_HitTest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
