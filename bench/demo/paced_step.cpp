// The floor under the real program's CPU per sample, measured at the real
// program's pace: a process that wakes from poll() once per interval and does
// nothing else ("wake"), and one that wakes as often and then does the
// demonstration chart's step on the headless backend ("step": push a sample,
// paint, present). A benchmark loop runs the step back to back with warm
// caches; here each step meets caches that a hundred milliseconds of the
// rest of the machine have cooled, as the real program's step does.
//
//   paced_step wake|step [wakes] [interval ms]
//   prints: <mode>_us_per_wake=<CPU time of the process per wake-up>

#include "bench/chart/bench_chart.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

namespace {

double cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode != "wake" && mode != "step") {
        std::fprintf(stderr, "usage: paced_step wake|step [wakes] [interval ms]\n");
        return 2;
    }
    const int wakes = argc > 2 ? std::atoi(argv[2]) : 100;
    const int intervalMs = argc > 3 ? std::atoi(argv[3]) : 100;
    std::unique_ptr<chart_bench::BenchChart> host;
    if (mode == "step") {
        // The demonstration's chart: a 339 x 100 client area.
        host = std::make_unique<chart_bench::BenchChart>(CSize(339, 100));
    }
    const double before = cpu_us();
    for (int i = 0; i < wakes; ++i) {
        poll(nullptr, 0, intervalMs);
        if (host != nullptr) {
            host->chart().PushSample(host->next_sample());
            host->headless().pump();
        }
    }
    const double per = (cpu_us() - before) / (wakes > 0 ? wakes : 1);
    std::printf("%.*s_us_per_wake=%.1f\n", static_cast<int>(mode.size()), mode.data(), per);
    return 0;
}
