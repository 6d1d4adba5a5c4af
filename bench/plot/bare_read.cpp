// The bound for quendrel-plot --png: reads a file in chunks as the program's
// reader does and parses every number in it with std::from_chars, no more.
//   plot_bare_read FILE   prints the count and sum of the numbers

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string>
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
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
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
    ::close(fd);
    std::printf("%lld numbers, sum %.6g\n", count, sum);
    return 0;
}
