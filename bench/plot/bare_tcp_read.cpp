// The bound for quendrel-plot --listen tcp: accepts one client on
// 127.0.0.1:PORT, reads what it sends in chunks as the program's network
// input does and parses every number with std::from_chars, no more, until
// the client leaves; then it waits to be ended, so that its CPU time can
// still be read.
//   plot_bare_tcp_read PORT   prints the port (a free one for 0), then the
//                             count and sum of the numbers

#include "bench/plot/bare_numbers.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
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
    socklen_t length = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    std::printf("port %d\n", ntohs(at.sin_port));
    std::fflush(stdout);
    const int client = ::accept(listener, nullptr, nullptr);
    std::vector<char> buffer(256 * 1024);
    CBareNumbers numbers;
    for (;;) {
        const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            break;
        }
        numbers.Feed(buffer.data(), buffer.data() + n);
    }
    numbers.Finish();
    std::printf("%lld numbers, sum %.6g\n", numbers.GetCount(), numbers.GetSum());
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
