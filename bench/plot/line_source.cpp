// Lines for quendrel-plot's CPU figure: two columns of a sine, RATE lines a
// second, written every 10 ms, for SECONDS seconds (forever when 0).
//   plot_line_source RATE [SECONDS]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot_line_source RATE [SECONDS]\n");
        return 2;
    }
    const double rate = std::atof(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.0;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long written = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds > 0 && elapsed >= seconds) {
            return 0;
        }
        for (const auto due = static_cast<long long>(elapsed * rate); written < due; ++written) {
            const double t = static_cast<double>(written) / rate;
            std::printf("%.4f %.4f\n", std::sin(t * 6.0), 2.0 * std::cos(t * 1.7));
        }
        if (std::fflush(stdout) != 0) {
            return 0; // the reader went away
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
