// The program's entry as a user meets it: the backend named by
// QUENDREL_BACKEND, a headless run on the real clock ended by a signal, and a
// start with the standard descriptors closed.

#include "tests/support/run_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quendrel::testing::run_command;

// The processor time a process has used so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::vector<std::string> fields;
    while (stat >> field) {
        fields.push_back(field);
    }
    if (fields.size() < 15) {
        return -1.0;
    }
    return (std::stod(fields[13]) + std::stod(fields[14])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(ProgramEntry, AnUnknownBackendIsNamedWithTheChoices) {
    int status = 0;
    const std::string out =
        run_command("env QUENDREL_BACKEND=sdl2 " QUENDREL_MAIN_PROBE " 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out, "quendrel: unknown QUENDREL_BACKEND=\"sdl2\": the choices are \"sdl\" and "
                   "\"headless\"\n");
}

TEST(ProgramEntry, HeadlessItRunsOnTheRealClockUntilSignalled) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("probe-ticks-" + std::to_string(getpid()));
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        char backend[] = "QUENDREL_BACKEND=headless";
        char ticks[] = "QUENDREL_PROBE_TICKS=1";
        char* env[] = {backend, ticks, nullptr};
        char program[] = QUENDREL_MAIN_PROBE;
        char* argv[] = {program, nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, env), 0);
        posix_spawn_file_actions_destroy(&actions);

        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const double cpu = cpu_seconds(pid);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Asleep between the 10 ms ticks rather than spinning a core.
        EXPECT_GE(cpu, 0.0);
        EXPECT_LT(cpu, 0.5 * wall);
        std::ifstream said(output);
        int count = -1;
        std::string word;
        said >> count >> word;
        EXPECT_EQ(word, "ticks");
        // About a hundred ticks in a second of real time; a virtual clock
        // would have run through far more, and none would mean no clock.
        EXPECT_GT(count, 10);
        EXPECT_LE(count, static_cast<int>(wall * 100) + 1);
    }
    std::filesystem::remove(output);
}

TEST(ProgramEntry, StartedWithoutStandardOutputAndErrorItsFilesGetNumbersOfTheirOwn) {
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("probe-open-" + std::to_string(getpid()));
    int status = 0;
    run_command("env QUENDREL_BACKEND=headless QUENDREL_PROBE_OPEN=" + report.string() +
                    " " QUENDREL_MAIN_PROBE " >&- 2>&-",
                status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream said(report);
    std::string word;
    int fd = -1;
    said >> word >> fd;
    EXPECT_EQ(word, "fd");
    // 1 and 2 are taken by /dev/null, so nothing written to them can land
    // in a file (or a display connection) the program opened.
    EXPECT_GE(fd, 3);
    std::filesystem::remove(report);
}

} // namespace
