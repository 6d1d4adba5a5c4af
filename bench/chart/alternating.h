#pragma once
// Times several pieces of work in turn inside one benchmark loop, so that their
// ratios come from the same run on the same machine state. The order rotates
// every iteration, so none of them always meets the caches another left behind.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace chart_bench {

template <std::size_t N> class Alternating {
public:
    using Work = std::function<void()>;

    explicit Alternating(std::array<Work, N> work) : m_work(std::move(work)) {}

    // Runs the benchmark loop; the iteration time reported is that of work[0].
    void run(benchmark::State& state) {
        std::size_t first = 0;
        for (auto _ : state) {
            for (std::size_t k = 0; k < N; ++k) {
                const std::size_t i = (first + k) % N;
                const double t = timed(m_work[i]);
                m_total[i] += t;
                if (i == 0) {
                    state.SetIterationTime(t);
                }
            }
            first = (first + 1) % N;
        }
    }

    // Total time of work[i] over the run, in seconds.
    double total(std::size_t i) const { return m_total[i]; }
    // Mean time of one run of work[i], in nanoseconds.
    double mean_ns(std::size_t i, const benchmark::State& state) const {
        return state.iterations() > 0 ? m_total[i] * 1e9 / static_cast<double>(state.iterations())
                                      : 0;
    }
    // Time of work[0] over the time of work[i].
    double ratio_to(std::size_t i) const { return m_total[i] > 0 ? m_total[0] / m_total[i] : 0; }

private:
    static double timed(const Work& work) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    std::array<Work, N> m_work;
    std::array<double, N> m_total{};
};

} // namespace chart_bench
