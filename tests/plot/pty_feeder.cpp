// A serial device for the recipes' test: opens a pseudo-terminal, prints the
// path of its device end, waits `delay` seconds for a reader to open it and
// set it up, writes the lines given, waits again and hangs up.
//   pty_feeder DELAY LINE...

#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pty_feeder DELAY LINE...\n");
        return 2;
    }
    const auto delay = std::chrono::duration<double>(std::atof(argv[1]));
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    std::printf("%s\n", ::ttyname(slave));
    std::fflush(stdout);
    std::this_thread::sleep_for(delay);
    for (int i = 2; i < argc; ++i) {
        const std::string line = std::string(argv[i]) + "\n";
        if (::write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            std::perror("write");
            return 1;
        }
    }
    std::this_thread::sleep_for(delay);
    // Hanging up: the reader sees the device go away.
    ::close(slave);
    ::close(master);
    return 0;
}
