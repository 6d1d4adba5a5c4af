// The feed's two costs per sample beside the least work each can take, timed
// in the same run, alternating, and reported as bound_ratio (our time / the
// bound's time):
//   BM_FeedPush             a push from one producer (a CSampleFeed::CProducer)
//                           / a store of the double
//                           into a preallocated power-of-two ring with a
//                           release-stored index
//   BM_FeedDrainEnvelope    the UI's drain + envelope + history append of a
//                           step's burst / a bare min/max loop over the same
//                           samples (16,667 a step: 1 MHz at 60 steps a second)

#include "chart/chart_history.h"
#include "chart/sample_feed.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kCapacity = 65536;
constexpr int kBatch = 4096;
constexpr std::size_t kBurst = 16'667;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The bound of a push: one store of the value and a release store of the
// index, into a ring whose capacity, like the feed's, is given when it is made.
class PlainRing {
public:
    explicit PlainRing(std::size_t capacity)
        : m_cells(std::make_unique<double[]>(capacity)), m_mask(capacity - 1) {}
    bool Push(double value) {
        const std::uint64_t head = m_head.load(std::memory_order_relaxed);
        m_cells[head & m_mask] = value;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::unique_ptr<double[]> m_cells;
    std::uint64_t m_mask;
    std::atomic<std::uint64_t> m_head{0};
};

void BM_FeedPush(benchmark::State& state) {
    CSampleFeed feed(1, kCapacity, 1);
    CSampleFeed::CProducer producer = feed.OpenProducer();
    PlainRing ring(kCapacity);
    double feedTime = 0;
    double boundTime = 0;
    bool feedFirst = true;
    auto pushFeed = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(producer.Push(i * 0.5));
        }
        benchmark::ClobberMemory();
        return Seconds(t0);
    };
    auto pushBound = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(ring.Push(i * 0.5));
        }
        benchmark::ClobberMemory();
        return Seconds(t0);
    };
    for (auto _ : state) {
        double t = 0;
        if (feedFirst) {
            t = pushFeed();
            boundTime += pushBound();
        } else {
            boundTime += pushBound();
            t = pushFeed();
        }
        feedFirst = !feedFirst;
        feedTime += t;
        state.SetIterationTime(t);
        // The consumer's side, untimed: the ring never fills.
        feed.Drain([](const double*, std::size_t) {});
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["bound_ratio"] = boundTime > 0 ? feedTime / boundTime : 0;
    state.counters["bound_ns"] =
        state.iterations() > 0 ? boundTime * 1e9 / (double(state.iterations()) * kBatch) : 0;
}

void BM_FeedDrainEnvelope(benchmark::State& state) {
    CSampleFeed feed(1, kCapacity, 1);
    CStepEnvelope envelope;
    envelope.SetTraceCount(1);
    CChartHistory history;
    history.AddTrace();
    history.SetCapacity(1u << 20);
    std::vector<double> samples(kBurst);
    for (std::size_t i = 0; i < kBurst; ++i) {
        samples[i] = static_cast<double>((i * 2654435761u) % 20001) / 1000.0 - 10.0;
    }
    double ourTime = 0;
    double boundTime = 0;
    bool oursFirst = true;
    auto drain = [&] {
        const auto t0 = Clock::now();
        feed.Drain([&](const double* rows, std::size_t count) { envelope.Add(rows, count, 1); });
        history.Append(envelope.GetStep());
        envelope.Reset();
        benchmark::ClobberMemory();
        return Seconds(t0);
    };
    auto bound = [&] {
        const auto t0 = Clock::now();
        double low = samples[0];
        double high = samples[0];
        for (double v : samples) {
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
        return Seconds(t0);
    };
    for (auto _ : state) {
        // The burst waits in the ring, as a step's samples do, untimed.
        for (double v : samples) {
            feed.Push(v);
        }
        double t = 0;
        if (oursFirst) {
            t = drain();
            boundTime += bound();
        } else {
            boundTime += bound();
            t = drain();
        }
        oursFirst = !oursFirst;
        ourTime += t;
        state.SetIterationTime(t);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBurst));
    state.counters["bound_ratio"] = boundTime > 0 ? ourTime / boundTime : 0;
    state.counters["bound_ns"] =
        state.iterations() > 0 ? boundTime * 1e9 / (double(state.iterations()) * kBurst) : 0;
}

} // namespace

BENCHMARK(BM_FeedPush)->UseManualTime();
BENCHMARK(BM_FeedDrainEnvelope)->UseManualTime();
