// What a frame costs beside what it must cost, with the plot area exactly the
// size named, all timed in the same run, alternating, reported as counters:
//   frame_bound_ratio   a step (push, then the headless pump: paint and present)
//                       / (a memmove of the plot rows by the step + one memcpy of
//                       the chart's image): the pixels a frame has to move at least
//   cairo_direct_ratio  a step / the same picture drawn the way a cairo program
//                       draws it in place (one image, scrolled onto itself, one
//                       copy to the window)

#include "bench/chart/alternating.h"
#include "bench/chart/bench_chart.h"
#include "bench/chart/cairo_direct_peer.h"
#include "platform/gfx/bitmap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using chart_bench::Alternating;
using chart_bench::BenchChart;
using chart_bench::CairoDirectPeer;
using quendrel::gfx::Pixel;

constexpr int kStep = 4;
// Where the chart's client area lies in its host: the host's margin and the
// two sunken edges.
constexpr int kClientInHost = 23;

// The client size whose plot area is exactly `plot`: the layout's margins do
// not depend on the size, so one probe gives them.
CSize client_for_plot(CSize plot) {
    const CSize probe(640, 480);
    BenchChart chart(probe);
    return CSize(plot.cx + probe.cx - chart.plot().Width(),
                 plot.cy + probe.cy - chart.plot().Height());
}

// The least a frame can move: the plot's rows shifted by the step within an
// image of the chart's size, and that image copied once.
class FrameBound {
public:
    FrameBound(CSize client, CRect plot)
        : m_client(client), m_plot(plot), m_image(pixels_of(client)), m_copy(pixels_of(client)) {
        for (std::size_t i = 0; i < m_image.size(); ++i) {
            m_image[i] = static_cast<Pixel>(i * 2654435761u) & 0xFFFFFFu;
        }
    }

    void step() {
        const auto bytes = static_cast<std::size_t>(m_plot.Width()) * sizeof(Pixel);
        for (int y = m_plot.top + 1; y <= m_plot.bottom; ++y) {
            Pixel* row = m_image.data() + static_cast<std::size_t>(y) * m_client.cx + m_plot.left;
            std::memmove(row, row + kStep, bytes);
        }
        std::memcpy(m_copy.data(), m_image.data(), m_image.size() * sizeof(Pixel));
    }

private:
    static std::vector<Pixel> pixels_of(CSize size) {
        return std::vector<Pixel>(static_cast<std::size_t>(size.cx) * size.cy);
    }

    CSize m_client;
    CRect m_plot;
    std::vector<Pixel> m_image;
    std::vector<Pixel> m_copy;
};

void BM_FrameCost(benchmark::State& state) {
    const CSize plot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CSize client = client_for_plot(plot);
    BenchChart host(client);
    if (host.plot().Width() != plot.cx || host.plot().Height() != plot.cy) {
        state.SkipWithError("the plot area is not the size asked for");
        return;
    }
    FrameBound bound(client, host.plot());
    CairoDirectPeer cairo(client, host.plot(), host.window(), CPoint(kClientInHost, kClientInHost));
    Alternating<3> runs({
        [&] {
            host.chart().PushSample(host.next_sample());
            host.headless().pump();
        },
        [&] { bound.step(); },
        [&] { cairo.step(host.row_of(host.next_sample())); },
    });
    runs.run(state);
    state.counters["frame_bound_ratio"] = runs.ratio_to(1);
    state.counters["cairo_direct_ratio"] = runs.ratio_to(2);
    state.counters["bound_ns"] = runs.mean_ns(1, state);
    state.counters["cairo_direct_ns"] = runs.mean_ns(2, state);
}

// The demonstration's own chart (a client area of 339 x 100): a headless step
// beside one memcpy of the chart's image, the yardstick for what a sample may
// cost the real program on a desktop (bench/demo/startup_and_cpu.sh).
void BM_DemoStep(benchmark::State& state) {
    const CSize client(339, 100);
    BenchChart host(client);
    std::vector<Pixel> image(static_cast<std::size_t>(client.cx) * client.cy, 0x123456);
    std::vector<Pixel> copy(image.size());
    Alternating<2> runs({
        [&] {
            host.chart().PushSample(host.next_sample());
            host.headless().pump();
        },
        [&] { std::memcpy(copy.data(), image.data(), image.size() * sizeof(Pixel)); },
    });
    runs.run(state);
    state.counters["step_ns"] = runs.mean_ns(0, state);
    state.counters["copy_ns"] = runs.mean_ns(1, state);
}

} // namespace

BENCHMARK(BM_DemoStep)->UseManualTime();

// Plot areas: the demonstration's, and three 1080 rows high from narrow to a
// wide screen's.
BENCHMARK(BM_FrameCost)
    ->Args({339, 100})
    ->Args({800, 1080})
    ->Args({1920, 1080})
    ->Args({3840, 1080})
    ->UseManualTime();

BENCHMARK_MAIN();
