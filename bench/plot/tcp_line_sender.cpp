// Lines for quendrel-plot's network figure: two columns, RATE lines a second,
// sent over TCP to 127.0.0.1:PORT every millisecond for SECONDS seconds. The
// lines are made once, before the clock starts, so that sending costs no
// more than the writes. At the end it says how many lines went and how far
// it fell behind its schedule at worst: a reader that does not keep up
// blocks the writes.
//   plot_tcp_line_sender PORT RATE SECONDS

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plot_tcp_line_sender PORT RATE SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double rate = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    // A cycle of lines, and where each starts, sent as slices of one text.
    constexpr int kCycle = 100000;
    std::string text;
    std::vector<std::size_t> starts;
    char line[64];
    for (int i = 0; i < 2 * kCycle; ++i) {
        const double t = static_cast<double>(i % kCycle) / 1000.0;
        starts.push_back(text.size());
        text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%.4f %.4f\n",
                                                                 std::sin(t), 2.0 * std::cos(t))));
    }
    starts.push_back(text.size());
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int tries = 0; ::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0;
         ++tries) {
        if (tries == 200) {
            std::perror("connect");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long sent = 0;
    double worstLag = 0.0; // seconds behind the schedule, at worst
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = static_cast<long long>(std::min(elapsed, seconds) * rate);
        worstLag = std::max(worstLag, static_cast<double>(due - sent) / rate);
        while (sent < due) {
            const auto from = static_cast<std::size_t>(sent % kCycle);
            const auto count = static_cast<std::size_t>(std::min<long long>(due - sent, kCycle));
            const std::size_t begin = starts[from];
            const std::size_t length = starts[from + count] - begin;
            std::size_t done = 0;
            while (done < length) {
                const ssize_t n = ::send(socket, text.data() + begin + done, length - done, 0);
                if (n <= 0) {
                    std::perror("send");
                    return 1;
                }
                done += static_cast<std::size_t>(n);
            }
            sent += static_cast<long long>(count);
        }
        if (elapsed >= seconds) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(socket);
    std::printf("sent=%lld lines, worst_lag_ms=%.1f\n", sent, worstLag * 1000.0);
    return 0;
}
