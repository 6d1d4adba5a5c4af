// The chart's cost per sample beside the least memory work it can take (its
// bound) and beside the same picture drawn with cairo, all timed in the same
// run, alternating, and reported as counters:
//   bound_ratio  our time / the memmove-and-copy bound (bound_ns: the bound's time)
//   cairo_ratio  our time / cairo's time for the same picture (cairo_ns: cairo's time)
//   ratio        a push of a far-out sample / a push of an ordinary one

#include "bench/chart/alternating.h"
#include "bench/chart/bench_chart.h"
#include "bench/chart/cairo_peer.h"
#include "bench/chart/memory_bound.h"

#include <benchmark/benchmark.h>

namespace {

using chart_bench::Alternating;
using chart_bench::BenchChart;
using chart_bench::CairoPeer;
using chart_bench::MemoryBound;

constexpr int kStep = 4;

CSize client_of(const benchmark::State& state) {
    return CSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void BM_PushSample(benchmark::State& state) {
    BenchChart host(client_of(state));
    MemoryBound bound(client_of(state), host.plot(), host.window());
    Alternating<2> runs({
        [&] { benchmark::DoNotOptimize(host.chart().PushSample(host.next_sample())); },
        [&] { bound.scroll(kStep); },
    });
    runs.run(state);
    state.counters["bound_ratio"] = runs.ratio_to(1);
    state.counters["bound_ns"] = runs.mean_ns(1, state);
}

// A push and a paint, beside the bound and the cairo peer; `paint` shows the
// pushed sample.
template <class Paint> void PushAndShow(benchmark::State& state, Paint paint) {
    BenchChart host(client_of(state));
    MemoryBound bound(client_of(state), host.plot(), host.window());
    CairoPeer cairo(client_of(state), host.plot(), host.window());
    Alternating<3> runs({
        [&] {
            host.chart().PushSample(host.next_sample());
            paint(host);
        },
        [&] {
            bound.scroll(kStep);
            bound.compose();
        },
        [&] {
            cairo.push(host.row_of(host.next_sample()));
            cairo.paint();
        },
    });
    runs.run(state);
    state.counters["bound_ratio"] = runs.ratio_to(1);
    state.counters["cairo_ratio"] = runs.ratio_to(2);
    state.counters["bound_ns"] = runs.mean_ns(1, state);
    state.counters["cairo_ns"] = runs.mean_ns(2, state);
}

// The paint as the window system runs it for a pending update: WM_PAINT
// straight to the chart's OnPaint.
void BM_PushAndPaint(benchmark::State& state) {
    PushAndShow(state, [](BenchChart& host) { host.chart().UpdateWindow(); });
}

// The same through the headless message pump, which also presents the host
// window's image, as a desktop would be handed it.
void BM_PushAndPump(benchmark::State& state) {
    PushAndShow(state, [](BenchChart& host) { host.headless().pump(); });
}

// Samples of ±1e300 put both ends of every segment some two billion rows
// away, on opposite sides: the clipped line and the clean-ups must keep such a
// push as cheap as an ordinary one.
void BM_PushFarOut(benchmark::State& state) {
    BenchChart host(client_of(state), 2);
    CStripChartCtrl& far = host.chart(0);
    CStripChartCtrl& near = host.chart(1);
    double sign = 1.0;
    Alternating<2> runs({
        [&] {
            sign = -sign;
            benchmark::DoNotOptimize(far.PushSample(sign * 1e300));
        },
        [&] { benchmark::DoNotOptimize(near.PushSample(1.0)); },
    });
    runs.run(state);
    state.counters["ratio"] = runs.ratio_to(1);
}

// Cairo's picture on its own, for its absolute time.
void BM_CairoPushAndPaint(benchmark::State& state) {
    BenchChart host(client_of(state));
    CairoPeer cairo(client_of(state), host.plot(), host.window());
    Alternating<1> runs({
        [&] {
            cairo.push(host.row_of(host.next_sample()));
            cairo.paint();
        },
    });
    runs.run(state);
}

// The demonstration's chart, and one filling a large screen.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({339, 100})->Args({1920, 1080})->UseManualTime();
}

} // namespace

BENCHMARK(BM_PushSample)->Apply(Sizes);
BENCHMARK(BM_PushAndPaint)->Apply(Sizes);
BENCHMARK(BM_PushAndPump)->Apply(Sizes);
BENCHMARK(BM_PushFarOut)->Apply(Sizes);
BENCHMARK(BM_CairoPushAndPaint)->Apply(Sizes);

BENCHMARK_MAIN();
