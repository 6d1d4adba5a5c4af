// The bound for quendrel-plot --listen tcp: accepts one client on
// 127.0.0.1:PORT, reads what it sends in chunks as the program's network
// input does and parses every number with std::from_chars, no more, until
// the client leaves; then it waits to be ended, so that its CPU time can
// still be read.
//   plot_bare_tcp_read PORT   prints the count and sum of the numbers

#include <arpa/inet.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plot_bare_tcp_read PORT\n");
        return 2;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener, 1) != 0) {
        std::perror("listen");
        return 1;
    }
    const int client = ::accept(listener, nullptr, nullptr);
    std::vector<char> buffer(256 * 1024);
    std::string carry;
    double sum = 0.0;
    long long count = 0;
    const auto parse = [&](const char* p, const char* end) {
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n')) {
                ++p;
            }
            double value = 0.0;
            const auto result = std::from_chars(p, end, value);
            if (result.ptr != p) {
                sum += value;
                ++count;
                p = result.ptr;
            } else {
                ++p;
            }
        }
    };
    for (;;) {
        const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            break;
        }
        // Numbers split between chunks are joined, as lines are by the reader.
        const char* begin = buffer.data();
        const char* end = begin + n;
        const char* lastNewline = end;
        while (lastNewline > begin && lastNewline[-1] != '\n') {
            --lastNewline;
        }
        if (lastNewline == begin) {
            carry.append(begin, end);
            continue;
        }
        carry.append(begin, lastNewline);
        parse(carry.data(), carry.data() + carry.size());
        carry.assign(lastNewline, end);
    }
    parse(carry.data(), carry.data() + carry.size());
    std::printf("%lld numbers, sum %.6g\n", count, sum);
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
