#pragma once
// An X server of a test's own (Xvfb on a display it chooses itself), and the
// search of PATH for the programs such tests need.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quendrel::testing {

inline std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        const std::filesystem::path candidate =
            std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

// An X server of our own for the length of the test.
class Xvfb {
public:
    explicit Xvfb(std::string screen = "640x480x24") : m_screen(std::move(screen)) {}
    // Xvfb chooses a free display number itself and writes it to the pipe
    // (-displayfd), so test processes running side by side never share one.
    bool start(const std::string& binary) {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would otherwise reset whenever its last client
        // leaves and turn away whoever connects during it.
        std::vector<std::string> args = {binary, "-displayfd", fd,          "-noreset", "-screen",
                                         "0",    m_screen,     "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) > 0) {
            char ch = 0;
            if (read(fds[0], &ch, 1) != 1 || ch == '\n') {
                break;
            }
            number += ch;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        m_display = ":" + number;
        return true;
    }
    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = 0;
        }
    }
    ~Xvfb() { stop(); }
    const std::string& display() const { return m_display; }

private:
    std::string m_screen;
    pid_t m_pid = 0;
    std::string m_display;
};

} // namespace quendrel::testing
