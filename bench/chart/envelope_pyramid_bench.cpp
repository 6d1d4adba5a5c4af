// The envelope pyramid's two costs, each beside its peer in the same run,
// alternating, on one data set (a sine plus uniform noise, four traces):
//   BM_PyramidPush    appending steps to a history with the pyramid beside it
//                     / to the history alone (with_pyramid_ratio); the
//                     pyramid's own append / the history's (pyramid_ratio);
//                     the history with the pyramid switched off / alone
//                     (switched_off_ratio)
//   BM_PyramidQuery   the envelopes of a plot width of columns (480 columns x
//                     4 traces) of a history of 10^7 steps, at zoom 20,000
//                     (the 1-2-5 zoom whose plot width covers the history:
//                     9.6 x 10^6 steps) / at zoom 1 (zoom_ratio); and runs of
//                     20,833 steps not aligned to any block, as the cursor
//                     asks for (unaligned_ratio)

#include "bench/chart/alternating.h"
#include "chart/chart_history.h"
#include "chart/envelope_pyramid.h"
#include "chart/history_step_reader.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kTraces = 4;
constexpr std::size_t kBatch = 4096;
constexpr std::size_t kHistorySteps = 10'000'000;
constexpr int kColumns = 480;

// kBatch steps of kTraces values: a sine of each trace's own period plus noise.
std::vector<double> SineAndNoise(std::size_t steps) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> noise(-0.25, 0.25);
    std::vector<double> values(steps * kTraces);
    for (std::size_t s = 0; s < steps; ++s) {
        for (int t = 0; t < kTraces; ++t) {
            values[s * kTraces + static_cast<std::size_t>(t)] =
                std::sin(static_cast<double>(s) * 0.001 * (t + 1)) + noise(random);
        }
    }
    return values;
}

void BM_PyramidPush(benchmark::State& state) {
    const std::vector<double> values = SineAndNoise(kBatch);
    auto made = [](bool withPyramid, bool enabled) {
        struct Pair {
            CChartHistory history;
            CEnvelopePyramid pyramid;
            bool withPyramid;
        };
        auto pair = std::make_unique<Pair>();
        pair->withPyramid = withPyramid;
        pair->history.SetCapacity(1u << 20);
        pair->pyramid.SetCapacity(1u << 20);
        for (int t = 0; t < kTraces; ++t) {
            pair->history.AddTrace();
            pair->pyramid.AddTrace();
        }
        pair->pyramid.Enable(enabled);
        return pair;
    };
    auto both = made(true, true);
    auto alone = made(false, true);
    auto off = made(true, false);
    CEnvelopePyramid pyramidAlone;
    pyramidAlone.SetCapacity(1u << 20);
    for (int t = 0; t < kTraces; ++t) {
        pyramidAlone.AddTrace();
    }
    auto push = [&](auto& pair) {
        return [&] {
            for (std::size_t s = 0; s < kBatch; ++s) {
                const double* row = values.data() + s * kTraces;
                pair->history.AppendValues(row, kTraces);
                if (pair->withPyramid) {
                    pair->pyramid.Append(row, nullptr, nullptr, kTraces);
                }
            }
        };
    };
    chart_bench::Alternating<4> work(std::array<chart_bench::Alternating<4>::Work, 4>{
        push(both), push(alone), push(off), [&] {
            for (std::size_t s = 0; s < kBatch; ++s) {
                pyramidAlone.Append(values.data() + s * kTraces, nullptr, nullptr, kTraces);
            }
        }});
    work.run(state);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBatch));
    state.counters["with_pyramid_ratio"] = work.ratio_to(1);
    state.counters["pyramid_ratio"] = work.total(1) > 0 ? work.total(3) / work.total(1) : 0;
    state.counters["switched_off_ratio"] = work.total(1) > 0 ? work.total(2) / work.total(1) : 0;
    state.counters["history_ns_per_step"] = work.mean_ns(1, state) / kBatch;
}

void BM_PyramidQuery(benchmark::State& state) {
    CChartHistory history;
    CEnvelopePyramid pyramid;
    history.SetCapacity(kHistorySteps);
    pyramid.SetCapacity(kHistorySteps);
    for (int t = 0; t < kTraces; ++t) {
        history.AddTrace();
        pyramid.AddTrace();
    }
    const std::vector<double> values = SineAndNoise(1u << 16);
    const std::size_t rows = values.size() / kTraces;
    // One step more than the length, so that the history has wrapped.
    for (std::size_t s = 0; s <= kHistorySteps; ++s) {
        const double* row = values.data() + (s % rows) * kTraces;
        history.AppendValues(row, kTraces);
        pyramid.Append(row, nullptr, nullptr, kTraces);
    }
    const CHistoryStepReader reader(history);
    std::vector<BinEnvelope> envelopes(kTraces);
    double sink = 0;
    // The columns of a live plot: the newest bin at the right edge.
    auto columns = [&](std::uint64_t zoom) {
        return [&, zoom] {
            const std::uint64_t newest = (history.GetAppendedCount() - 1) / zoom;
            for (int c = 0; c < kColumns; ++c) {
                const std::uint64_t bin = newest - static_cast<std::uint64_t>(c);
                pyramid.QueryRange(reader, bin * zoom, (bin + 1) * zoom, envelopes);
                sink += envelopes[0].max + envelopes[kTraces - 1].min;
            }
            benchmark::DoNotOptimize(sink);
        };
    };
    chart_bench::Alternating<3> work(std::array<chart_bench::Alternating<3>::Work, 3>{
        columns(20'000), columns(1), columns(20'833)});
    work.run(state);
    state.counters["zoom_ratio"] = work.ratio_to(1);
    state.counters["unaligned_ratio"] = work.total(1) > 0 ? work.total(2) / work.total(1) : 0;
    state.counters["zoom1_us"] = work.mean_ns(1, state) / 1000.0;
}

} // namespace

BENCHMARK(BM_PyramidPush)->UseManualTime();
BENCHMARK(BM_PyramidQuery)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
