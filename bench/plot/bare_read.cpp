// The bound for quendrel-plot --png: reads a file in chunks as the program's
// reader does and parses every number in it with std::from_chars, no more.
//   plot_bare_read FILE   prints the count and sum of the numbers

#include "bench/plot/bare_numbers.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plot_bare_read FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> buffer(256 * 1024);
    CBareNumbers numbers;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        numbers.Feed(buffer.data(), buffer.data() + n);
    }
    numbers.Finish();
    ::close(fd);
    std::printf("%lld numbers, sum %.6g\n", numbers.GetCount(), numbers.GetSum());
    return 0;
}
