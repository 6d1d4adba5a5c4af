/*
 * Compares whole caption strings for given counts and states, then checks how an input source is
 * named. The second part puts a pipe written by a child process in place of this process's own
 * standard input, so it has to restore the descriptor and reap the child.
 */
#include "plot/plot_caption.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PlotCaption, CountsWithThousandsAndTheState) {
    EXPECT_EQ(FormatCount(0), "0");
    EXPECT_EQ(FormatCount(999), "999");
    EXPECT_EQ(FormatCount(1204), "1,204");
    EXPECT_EQ(FormatCount(12345678), "12,345,678");

    PlotCaptionState state;
    state.traces = 2;
    state.lines = 1204;
    state.skipped = 3;
    EXPECT_EQ(FormatCaption("ping", state),
              "ping | quendrel-plot \xE2\x80\x94 2 traces, 1,204 lines, 3 skipped");
    // Filled in member order: one trace and one line lose their plural, zero skipped is left out,
    // and 2 cut and both flags show.
    state = PlotCaptionState{1, 1, 0, 2, true, true, {}};
    EXPECT_EQ(FormatCaption("data.txt", state),
              "data.txt | quendrel-plot \xE2\x80\x94 1 trace, 1 line, 2 cut (paused) (ended)");
    // A note takes the place of counts and flags alike, though both are still set.
    state.note = "saved ./a.png";
    EXPECT_EQ(FormatCaption("x", state), "x | quendrel-plot \xE2\x80\x94 saved ./a.png");
}

TEST(PlotCaption, StandardInputIsNamedAfterTheProgramWritingIntoIt) {
    EXPECT_EQ(DescribeSource("/dev/ttyUSB0"), "/dev/ttyUSB0");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // `sleep` writes into the pipe (as its standard output); we read it as ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char sleep[] = "sleep";
    char seconds[] = "5";
    char* argv[] = {sleep, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawnp(&child, "sleep", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    const int savedStdin = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    // The child must still be running here, hence its five seconds of sleep.
    const std::string name = DescribeSource("-");
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    ::close(fds[0]);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(name, "sleep");
}

} // namespace
